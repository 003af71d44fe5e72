/*
 * Runs the life of one node in the scene tree: its activation, its components, messages to them
 * and walks over its subtree. An object counts as active only while it and every ancestor have
 * their own flag on, and a change of that state travels down the tree. While the scene has a build
 * open, awakes are queued there instead of run here; destruction is likewise queued until the end
 * of the frame. Component callbacks may alter the object, so loops that call them go over a
 * snapshot of handles.
 */
#include "engine/core/scene_object.h"
#include "engine/core/structure_version.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Marked first, so that a handle used while the children and components are torn down already
    // reads empty.
    markDead();
    children_.clear();
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag flips. Under an inactive parent it is false both before and after, so
    // propagateActivation returns without calling a component.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    if (active) wakeUpward();
    detail::structureChanged();
    propagateActivation(was);
}

void SceneObject::propagateActivation(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    for (auto& c : components_) detail::noteChange(*c);
    if (scene_->building()) {
        if (now)
            for (auto& c : components_) scene_->queueAwake(*c);
    } else {
        auto snapshot = std::vector<Ref<Component>>();
        for (auto& c : components_) snapshot.emplace_back(c.get());
        for (auto& ref : snapshot) {
            Component* c = ref.get();
            if (!c || c->destroyRequested_) continue;
            if (now) {
                if (!c->awoken_) {
                    // Set before the call, so that an activation change made inside awake() cannot
                    // awake the component twice.
                    c->awoken_ = true;
                    c->awake();
                }
                // awake() may have switched the component off, deactivated the object or enabled
                // it through a nested call, so the state is read again.
                if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                    c->enabledCalled_ = true;
                    c->onEnable();
                    if (!c->started_) scene_->queueStart(*c);
                }
            } else if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    // Children whose own flag is off did not change state.
    std::vector<Ref<SceneObject>> kids;
    for (auto& child : children_) kids.emplace_back(child.get());
    // A child with its own flag on shared this object's former state, so wasActive holds for it
    // too.
    for (auto& k : kids)
        if (SceneObject* child = k.get(); child && child->activeSelf_) child->propagateActivation(wasActive);
}

void SceneObject::dontDestroyOnLoad() {
    // Only a root can be carried across; a child goes with its root.
    if (parent_) transform_.setParent(nullptr, true);
    survivesLoad_ = true;
}

void SceneObject::destroy() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    scene_->queueDestroy(*this);
}

// On an inactive object outside a build the component is only stored; propagateActivation awakes
// it once the object becomes active.
Component& SceneObject::attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    c.object_ = this;
    c.kind_ = &detail::kindOf(typeid(c));
    components_.push_back(std::move(owned));
    detail::noteChange(c);
    if (scene_->building()) {
        scene_->queueAwake(c);
    } else if (activeInHierarchy()) {
        c.awoken_ = true;
        c.awake();
        if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy() && !c.destroyRequested_) {
            c.enabledCalled_ = true;
            c.onEnable();
            scene_->queueStart(c);
        }
    }
    return c;
}

void SceneObject::forEachActiveComponent(const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> snapshot;
    for (auto& c : components_) snapshot.emplace_back(c.get());
    for (auto& ref : snapshot)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*c);
}

bool SceneObject::sendMessage(std::string_view operation) {
    bool handled = false;
    std::vector<Ref<Component>> snapshot;
    for (auto& c : components_) snapshot.emplace_back(c.get());
    // The call stands left of the ||, so later components still get the message after one has
    // handled it.
    for (auto& ref : snapshot)
        if (Component* c = ref.get()) handled = c->handleMessage(operation) || handled;
    if (!handled) Log::info("message '{}' has no receiver on '{}'", operation, name_);
    return handled;
}

SceneObject& SceneObject::createChild(std::string name) {
    return scene_->createObject(std::move(name), this);
}

void SceneObject::noteSubtreeChanged() {
    for (auto& c : components_) detail::noteChange(*c);
    for (auto& child : children_) child->noteSubtreeChanged();
}

void SceneObject::visit(const std::function<bool(const SceneObject&)>& fn) const { visitImpl(fn); }
void SceneObject::visitMutable(const std::function<bool(SceneObject&)>& fn) { visitMutableImpl(fn); }

// A false from fn ends the whole walk, not just this branch; searches use that to stop at the
// first match.
bool SceneObject::visitImpl(const std::function<bool(const SceneObject&)>& fn) const {
    if (!fn(*this)) return false;
    for (const auto& c : children_)
        if (!c->visitImpl(fn)) return false;
    return true;
}

bool SceneObject::visitMutableImpl(const std::function<bool(SceneObject&)>& fn) {
    if (!fn(*this)) return false;
    for (const auto& c : children_)
        if (!c->visitMutableImpl(fn)) return false;
    return true;
}

} // namespace engine
