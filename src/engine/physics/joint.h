#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <memory>

class btTypedConstraint;
class btRigidBody;
struct btJointFeedback;

namespace engine {

class PhysicsWorld;
class RigidBody;

// A constraint between the RigidBody on this joint's object and a connected body (or the world).
// Built when both bodies are in the world; 0 of every angle is the relative pose at the first build.
// After each step the force and torque it bore are measured; above breakForce or breakTorque the
// joint is removed, onJointBreak(force) reaches the components of its object and the component is
// destroyed.
class Joint : public Component {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Joint();
    ~Joint() override;

    // Null: the world.
    RigidBody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(RigidBody* body);
    // In this object's local space.
    glm::vec3 anchor() const { return anchor_; }
    void setAnchor(glm::vec3 a);
    float breakForce() const { return breakForce_; }
    void setBreakForce(float f) { breakForce_ = f; }
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float t) { breakTorque_ = t; }
    // Whether the two bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool e);

    // Measured in the last step (world space, the torque about the anchor).
    glm::vec3 currentForce() const { return lastForce_; }
    glm::vec3 currentTorque() const { return lastTorque_; }
    bool broken() const { return broken_; }
    // The constraint exists in the world.
    bool built() const { return constraint_ != nullptr; }
    RigidBody* body() const;

    void onEnable() override;
    void onDisable() override;

protected:
    // Frames of the constraint in each body's centre-of-mass frame.
    struct Frames {
        glm::vec3 pivotA{0.0f};
        glm::quat basisA{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 pivotB{0.0f};
        glm::quat basisB{1.0f, 0.0f, 0.0f, 0.0f};
    };
    virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const Frames& frames) = 0;
    // The orientation of the joint's frame in this object's space (its z axis is a hinge's axis).
    virtual glm::quat localFrame() const { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    // Per step, before the solver (springs, motors).
    virtual void beforeStep(float /*dt*/) {}
    void rebuild();

    btTypedConstraint* constraint() const { return constraint_.get(); }
    // The anchor in this body's centre-of-mass frame, as built.
    glm::vec3 builtPivot() const { return pivotA_; }
    btRigidBody* bulletBodyA() const;
    btRigidBody* bulletBodyB() const;

private:
    friend class PhysicsWorld;

    Ref<RigidBody> connected_;
    bool hasConnected_ = false;
    glm::vec3 anchor_{0.0f};
    float breakForce_ = kInfinity;
    float breakTorque_ = kInfinity;
    bool enableCollision_ = false;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    RigidBody* builtA_ = nullptr;
    RigidBody* builtB_ = nullptr;
    bool dirty_ = false;
    bool broken_ = false;
    bool referenceSet_ = false;
    glm::quat reference_{1.0f, 0.0f, 0.0f, 0.0f}; // this body's rotation relative to the connected one
    glm::vec3 pivotA_{0.0f};                      // the anchor in this body's centre-of-mass frame, as built
    glm::vec3 lastForce_{0.0f};
    glm::vec3 lastTorque_{0.0f};
};

} // namespace engine
