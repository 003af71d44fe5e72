#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class SequenceScheduler;

// Something the scene owns beside its objects (the physics world, the renderer's lists) that takes
// part in the frame: its physics step runs between fixedUpdate and the step's sequences.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void physicsStep(float /*dt*/) {}
    // After the frame's deferred destruction.
    virtual void endOfFrame() {}
};

// The set of root objects that make up one scene, and the frame phases that run them.
class Scene {
public:
    explicit Scene(std::string name = "scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // While a build is open, components added to objects are not awoken; closing the outermost
    // build awakes them all in hierarchy order. Templates build inside one so that node references
    // are wired before any component sees them.
    void beginBuild() { ++buildDepth_; }
    void endBuild();
    bool building() const { return buildDepth_ > 0; }

    // Finds an active object by name, or by a path of names from a root ("Canvas/HUD/Score").
    SceneObject* find(std::string_view nameOrPath) const;
    SceneObject* findIncludingInactive(std::string_view nameOrPath) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    // Depth-first over the roots in order. The lists behind these are kept until a component of the
    // type joins, leaves, moves or is switched on or off, so asking every step costs a copy.
    template <typename T> T* findObjectOfType(bool includeInactive = false) const {
        const std::vector<Component*>& all =
            ofQueryType(detail::queryId<std::remove_cv_t<T>>(), includeInactive);
        return all.empty() ? nullptr : detail::componentAs<T>(*all.front());
    }
    template <typename T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        const std::vector<Component*>& all =
            ofQueryType(detail::queryId<std::remove_cv_t<T>>(), includeInactive);
        std::vector<T*> out;
        out.reserve(all.size());
        for (Component* c : all) out.push_back(detail::componentAs<T>(*c));
        return out;
    }

    // Frame phases, called by the frame loop in this order.
    void fixedStep(float dt); // fixedUpdate, systems' physics step, sequences waiting for a step
    void update();            // update, sequences waiting for a frame or for time, lateUpdate
    void endFrame();          // deferred destruction

    // Systems are created on first request and live as long as the scene.
    template <typename T> T& system() {
        auto key = std::type_index(typeid(T));
        auto it = systemIndex_.find(key);
        if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systemIndex_.emplace(key, systems_.size());
        systems_.push_back(std::move(owned));
        return ref;
    }
    template <typename T> T* findSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    SequenceScheduler& sequences() { return *scheduler_; }

    // Moves surviving root objects into another scene (scene replacement).
    void moveSurvivorsTo(Scene& next);

    // Destroys everything now (end of the scene's life, tests).
    void clear();

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void queueAwake(Component& c);
    void queueStart(Component& c);
    void queueDestroy(SceneObject& o);
    void queueDestroy(Component& c);
    void runPendingStarts();
    void flushAwakes();
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    std::shared_ptr<const std::vector<Ref<Component>>> activeComponents() const;
    static void collectActive(const SceneObject& o, std::vector<Ref<Component>>& out);
    static void collectOfQueryType(const SceneObject& o, std::uint32_t id, bool includeInactive,
                                   std::uint64_t mark, std::vector<Component*>& out);
    static bool stillRunning(const Component& c, std::uint64_t built);
    const std::vector<Component*>& ofQueryType(std::uint32_t id, bool includeInactive) const;

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    mutable std::shared_ptr<const std::vector<Ref<Component>>> activeCache_;
    mutable std::uint64_t activeCacheVersion_ = 0;
    struct QueryTypeCache {
        bool built = false;
        std::uint64_t changes = 0; // the query type's count of changes when `found` was made
        std::vector<Component*> found;
    };
    // By query id, twice: active objects only, then all. A deque, so that growing it for a new type
    // leaves the lists handed out in place.
    mutable std::deque<QueryTypeCache> queryTypeCache_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    // Whether a start was queued since the last pass over pendingStart_, and the structure version
    // that pass saw. What it left waiting (switched off, or under an inactive object) cannot start
    // before one of them moves: only a new queued start, switching on, activating or moving an
    // object (which bump the version) can let it.
    bool startsQueued_ = false;
    std::uint64_t startsCheckedAt_ = 0;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, std::size_t> systemIndex_;
    std::unique_ptr<SequenceScheduler> scheduler_;
};

} // namespace engine
