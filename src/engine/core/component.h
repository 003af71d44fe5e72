#pragma once

#include "engine/core/component_kind.h"
#include "engine/core/ref.h"
#include "engine/tasks/sequence_scheduler.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
class Scene;
class Transform;
class Collider;
struct Collision;

// A behaviour attached to a scene object. Lifecycle, in order:
//   awake        once, when the object is first active (after a whole template is built and wired)
//   onEnable     whenever the component becomes enabled on an active object
//   start        once, before the first fixedUpdate or update after it was first enabled
//   fixedUpdate  every physics step; update every frame
//   onDisable    when it stops being enabled and active (also before destruction)
//   onDestroy    once, when the object or component is really destroyed (end of frame)
// Contact, trigger and joint-break notifications arrive after the physics step that found them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Deferred: the component is removed at the end of the frame.
    void destroy();
    bool destroyRequested() const { return destroyRequested_; }

    // Sequences owned by this component; they end when it is destroyed. Defined in tasks/.
    SequenceHandle startSequence(Task task);
    void stopAllSequences();
    // A call after `delay` game seconds, and a repeating one; both are small sequences.
    void invoke(std::function<void()> fn, float delay);
    void invokeRepeating(std::function<void()> fn, float first, float period);
    void cancelInvokes();

    // Named operations that other code (the host) can reach by name through sendMessage.
    void registerMessage(std::string name, std::function<void()> handler);
    bool handleMessage(std::string_view name);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The scene learns from these defaults which components leave a call to the base class and
    // stops making that call (see Scene::collectActive), so an override must not call them.
    virtual void fixedUpdate() { idle_ |= kIdleFixedUpdate; }
    virtual void update() { idle_ |= kIdleUpdate; }
    virtual void lateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Like the per-frame calls, these defaults tell the physics world which contact calls a
    // component leaves empty, so that it stops making them; an override must not call them either.
    virtual void onCollisionEnter(const Collision&) { emptyContactCalls_ |= kCollisionEnter; }
    virtual void onCollisionStay(const Collision&) { emptyContactCalls_ |= kCollisionStay; }
    virtual void onCollisionExit(const Collision&) { emptyContactCalls_ |= kCollisionExit; }
    virtual void onTriggerEnter(Collider&) { emptyContactCalls_ |= kTriggerEnter; }
    virtual void onTriggerExit(Collider&) { emptyContactCalls_ |= kTriggerExit; }
    virtual void onJointBreak(float /*force*/) {}

    enum ContactCall : unsigned char {
        kCollisionEnter = 1,
        kCollisionStay = 2,
        kCollisionExit = 4,
        kTriggerEnter = 8,
        kTriggerExit = 16
    };
    // Whether the call has reached its empty default here before.
    bool leavesEmpty(ContactCall call) const { return (emptyContactCalls_ & call) != 0; }

    // What the type queries know of this component's class (set when it joins an object).
    detail::ComponentKind* kind() const { return kind_; }

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* object_ = nullptr;
    detail::ComponentKind* kind_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false; // onEnable delivered and onDisable not yet
    bool destroyRequested_ = false;
    bool destroyedCalled_ = false;
    static constexpr unsigned char kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4,
                                   kIdleEveryFrame = kIdleFixedUpdate | kIdleUpdate | kIdleLateUpdate;
    unsigned char idle_ = 0; // the per-step and per-frame calls that reached the base class
    unsigned char emptyContactCalls_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
    std::vector<SequenceHandle> invokes_;
};

} // namespace engine
