#pragma once

#include "engine/physics/joint.h"

namespace engine {

struct JointLimits {
    float min = 0.0f; // degrees
    float max = 0.0f;
};

// Torque = spring * (target - angle) - damper * angular speed, in radians; applied every step.
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees
};

struct JointMotor {
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;          // the largest torque it applies
    bool freeSpin = false;       // only accelerates, never brakes
};

// A hinge about `axis` (this object's local space; default z, the game plane's normal) through the
// anchor. A positive angle turns this body counter-clockwise relative to the connected one as seen
// on screen (x right, y up); 0 is the pose the joint was first built in. The axis is taken with a
// non-negative world z so that this holds whichever way content writes it.
class HingeJoint : public Joint {
public:
    glm::vec3 axis() const { return axis_; }
    void setAxis(glm::vec3 a);

    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool use);
    JointLimits limits() const { return limits_; }
    void setLimits(JointLimits l);

    bool useSpring() const { return useSpring_; }
    void setUseSpring(bool use) { useSpring_ = use; }
    JointSpring spring() const { return spring_; }
    void setSpring(JointSpring s) { spring_ = s; }

    // The motor overrides the spring while it is on.
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool use) { useMotor_ = use; }
    JointMotor motor() const { return motor_; }
    void setMotor(JointMotor m) { motor_ = m; }

    // Degrees, and degrees per second, of this body relative to the connected one.
    float angle() const;
    float velocity() const;

private:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const Frames& frames) override;
    glm::quat localFrame() const override;
    void beforeStep(float dt) override;
    void applyLimits();
    glm::vec3 worldAxis() const;

    glm::vec3 axis_{0.0f, 0.0f, 1.0f};
    bool useLimits_ = false;
    JointLimits limits_;
    bool useSpring_ = false;
    JointSpring spring_;
    bool useMotor_ = false;
    JointMotor motor_;
    const void* limitedConstraint_ = nullptr; // the constraint the limits were last given to
};

} // namespace engine
