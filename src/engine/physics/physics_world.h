#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/world_poses.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Joint;
class Component;

// The scene's Bullet world. Each physicsStep(dt) is exactly one Bullet step of dt: no sub-steps and
// no interpolation. Around the step it moves bodies that game code placed, applies joint springs and
// motors, writes the new poses to the Transforms and then delivers contact, trigger and joint-break
// notifications gathered from the step. Reached with scene.system<PhysicsWorld>().
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float dt) override;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(glm::vec3 g);

    // Layers 0..31 (SceneObject::layer()). All pairs collide unless turned off here.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Two colliders never touch each other (for bodies with several colliders: the whole body
    // against the other collider). Ignoring a pair in contact ends the contact on the next step.
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // Queries see bodies where the last step (or a RigidBody setter) put them; a Transform moved by
    // game code since then is picked up by the next step.
    // Colliders whose shape touches the sphere, triggers included, each once, in creation order.
    std::vector<Collider*> overlapSphere(glm::vec3 centre, float radius, LayerMask mask = kAllLayers);
    // Whether any collider that `accept` takes touches the sphere: what overlapSphere would find,
    // without collecting the rest. `accept` sees each candidate before its shape is tested, so a
    // query that wants one kind of thing skips the contact tests of everything else.
    bool overlapSphereAny(glm::vec3 centre, float radius, const std::function<bool(const Collider&)>& accept,
                          LayerMask mask = kAllLayers);
    // The nearest hit along direction within length; triggers are hit unless told otherwise.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float length,
                                      LayerMask mask = kAllLayers, bool hitTriggers = true);
    // Every collider on the ray, each once, nearest first.
    std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float length,
                                       LayerMask mask = kAllLayers, bool hitTriggers = true);

    // Constraint solver passes per step: more makes joint chains stiffer and costs time linearly.
    // Starts at Bullet's default of 10; values below 1 are taken as 1.
    void setSolverIterations(int iterations);
    int solverIterations() const;

    std::uint64_t stepCount() const { return stepCount_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int jointCount() const;

    // Bullet's stepSimulation alone, for measuring what the layer adds around it. Game code calls
    // physicsStep.
    void stepSimulationOnly(float dt);

    // Wall-clock time spent in physicsStep and, inside it, in Bullet's own step since the world was
    // made, so a benchmark can split a round's frame into Bullet, this layer and the game. Three
    // clock reads a step: a fraction of a per-mille of the step.
    struct StepTimes {
        std::uint64_t steps = 0;
        double stepSeconds = 0.0;
        double bulletSeconds = 0.0;
    };
    const StepTimes& stepTimes() const { return stepTimes_; }

    // Applies pending additions and removals now (the step and the queries do it themselves).
    void flush();

private:
    friend class RigidBody;
    friend class Collider;
    friend class Joint;
    friend class HingeJoint;
    struct Impl;
    struct BreakEvent;
    // Which handler a contact or trigger event calls on a component.
    enum class DeliveryKind { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };

    // Called by the components.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void markBodyDirty(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void markColliderDirty(Collider& collider);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    void markJointDirty(Joint& joint);
    void teleport(RigidBody& body, glm::vec3 position, glm::quat rotation);
    void onKinematicChanged(RigidBody& body);
    void refilterBody(RigidBody& body);

    void resolveColliders();
    void rebuildBody(RigidBody& body);
    void destroyBulletBody(RigidBody& body);
    void buildColliderObject(Collider& collider);
    void destroyColliderObject(Collider& collider);
    void buildJoint(Joint& joint);
    void destroyConstraint(Joint& joint);

    void beforeStep(float dt);
    void afterStep(float dt);
    void checkBreaks();
    void deliver();
    void deliverCollision(const ContactTracker::Event& e);
    void deliverTrigger(const ContactTracker::Event& e);
    void deliverToObject(SceneObject& object, DeliveryKind kind, const Collision& c, Collider* other);

    bool pairAllowed(const void* entryA, const void* entryB) const;

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -30.0f, 0.0f};
    std::array<LayerMask, 32> layerMatrix_{};
    std::unordered_set<std::uint64_t> ignoredPairs_;
    std::uint64_t stepCount_ = 0;
    StepTimes stepTimes_;

    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_; // every enabled collider, in the order they joined
    std::vector<Joint*> joints_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<RigidBody*> dirtyBodies_;
    std::vector<Joint*> dirtyJoints_;
    bool structureDirty_ = false;

    ContactTracker contacts_;
    WorldPoses poses_;
    std::vector<BreakEvent> breaks_;
    std::vector<Ref<Component>> scratchComponents_;
};

} // namespace engine
