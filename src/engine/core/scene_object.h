#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

namespace detail {
// `c` as a T, or null: dynamic_cast's answer, remembered per class (see ComponentKind).
template <typename T> T* componentAs(Component& c) {
    ComponentKind* kind = c.kind();
    if (!kind) return dynamic_cast<T*>(&c);
    if (!isA(*kind, queryId<std::remove_cv_t<T>>(), c)) return nullptr;
    if constexpr (requires(Component * p) { static_cast<T*>(p); })
        return static_cast<T*>(&c);
    else
        return dynamic_cast<T*>(&c);
}
} // namespace detail

// A node of the scene: name, tag, layer, active flag, transform, components and owned children.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Survives the replacement of the scene by another (only meaningful on a root object).
    void dontDestroyOnLoad();
    bool survivesSceneLoad() const { return survivesLoad_; }

    // Deferred: the object and its children are destroyed at the end of the frame.
    void destroy();
    bool destroyRequested() const { return destroyRequested_; }

    template <typename T, typename... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <typename T> T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (T* t = detail::componentAs<T>(*c)) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (T* t = detail::componentAs<T>(*c)) out.push_back(t);
        return out;
    }
    // Depth-first, this object first, children in order.
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return firstInChildren<T>(*this, includeInactive);
    }
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || activeInHierarchy()) collectInChildren(*this, includeInactive, out);
        return out;
    }
    template <typename T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls fn on every live, enabled component of this object, on a snapshot (fn may add or
    // destroy components).
    void forEachActiveComponent(const std::function<void(Component&)>& fn);

    // Calls the named operation on every component that registered it. Unknown names are logged
    // and do nothing. Returns whether any component handled it.
    bool sendMessage(std::string_view operation);

    SceneObject* parentObject() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Creates a child object (owned by this one).
    SceneObject& createChild(std::string name);

    // Pre-order walk; fn returns false to stop.
    void visit(const std::function<bool(const SceneObject&)>& fn) const;
    void visitMutable(const std::function<bool(SceneObject&)>& fn);

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend void detail::noteChange(Component& c);

    Component& attach(std::unique_ptr<Component> component);
    // The walks of the queries above. Below an active object only its own flag can switch a child
    // off, so they go down the tree instead of asking every object for its chain of parents.
    template <typename T> static T* firstInChildren(const SceneObject& o, bool includeInactive) {
        if (T* t = o.getComponent<T>()) return t;
        for (const auto& child : o.children_)
            if (includeInactive || child->activeSelf_)
                if (T* t = firstInChildren<T>(*child, includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    static void collectInChildren(const SceneObject& o, bool includeInactive, std::vector<T*>& out) {
        for (const auto& c : o.components_)
            if (!c->destroyRequested())
                if (T* t = detail::componentAs<T>(*c)) out.push_back(t);
        for (const auto& child : o.children_)
            if (includeInactive || child->activeSelf_) collectInChildren(*child, includeInactive, out);
    }
    // Every component of this object and those below it changed place or state (see noteChange).
    void noteSubtreeChanged();
    // Something at or below this object may have started to run: the scene walks this branch again.
    void wakeUpward() {
        for (SceneObject* o = this; o; o = o->parent_) o->quietBelow_ = false;
    }
    void propagateActivation(bool wasActive);
    bool visitImpl(const std::function<bool(const SceneObject&)>& fn) const;
    bool visitMutableImpl(const std::function<bool(SceneObject&)>& fn);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool survivesLoad_ = false;
    bool destroyRequested_ = false;
    // Set by the scene's walk for its running list when nothing at or below here ran; cleared up the
    // chain by whatever can make a component run (a start, switching on, a move), so the walk can
    // pass by the level's scenery instead of visiting every piece of it again.
    mutable bool quietBelow_ = false;
    // One bit per kept scene-wide type list (see Scene::ofQueryType): set when the list's last walk
    // found nothing of that type at or below here, so the next rebuild passes the branch by. Every
    // change that can bring such a component in (it joins, is switched on, moves here) goes through
    // noteChange, which clears the bits up the chain; a removal only leaves a branch emptier.
    mutable std::uint64_t noneOfQueryType_ = 0;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
