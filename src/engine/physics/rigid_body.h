#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace engine {

class PhysicsWorld;
class Joint;
namespace detail {
struct BodyState;
}

// Force and Acceleration act over the coming step; Impulse and VelocityChange change the velocity at
// once. Force and Impulse are divided by the mass, the other two are not.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A rigid body on a scene object. Its colliders are those on its own object and on child objects
// without a body of their own. The body joins the scene's PhysicsWorld when it is enabled and leaves
// it when disabled or destroyed. After each step the world writes the pose to the object's Transform;
// if game code moves the Transform, the body is teleported there before the next step.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return kinematic_; }
    // Switching to dynamic keeps the body where it is, at rest.
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);

    // Frozen axes (world axes). The game plane: position z and rotation about x and y frozen.
    glm::bvec3 freezePosition() const { return freezePosition_; }
    glm::bvec3 freezeRotation() const { return freezeRotation_; }
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    void freezeToPlane() {
        setFreezePosition(false, false, true);
        setFreezeRotation(true, true, false);
    }

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    // Radians per second.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    // Velocity of the body at a world point.
    glm::vec3 pointVelocity(glm::vec3 worldPoint) const;

    // Each step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Radians per second; holds after every step and every impulse or velocity change.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    // The pose of the body's object (not its centre of mass). Setting it teleports the body.
    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat q);
    glm::vec3 worldCenterOfMass() const;
    // Kinematic bodies: move there during the next step, pushing what is in the way.
    void movePosition(glm::vec3 p);
    void moveRotation(glm::quat q);

    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Strength falls off linearly from `force` at the centre to 0 at `radius` (radius <= 0: no
    // falloff); applied at the body's position, pointing away from the centre lowered by
    // `upwardsModifier`.
    void addExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // In the world with its Bullet body built.
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class Joint;
    friend class ContactTracker;

    void applyFactors();
    void applyGravityFlag();
    void applyMassProps();
    void capAngularVelocity();

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    glm::bvec3 freezePosition_{false};
    glm::bvec3 freezeRotation_{false};
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    // Velocities asked for before the body was built.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};

    // World bookkeeping.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::BodyState> state_;
    bool dirty_ = false;
    bool moveQueued_ = false;
    glm::vec3 moveTarget_{0.0f};
    glm::quat moveTargetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The world pose last written to (or read from) the Transform, to notice game code moving it.
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // Before the step, for the impact velocity of new contacts.
    glm::vec3 preVelocity_{0.0f};
    glm::vec3 preAngularVelocity_{0.0f};
    glm::vec3 preCom_{0.0f};
    int depth_ = 0;
};

} // namespace engine
