#include "engine/physics/hinge_joint.h"

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/rigid_body.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {

void HingeJoint::setAxis(glm::vec3 a) {
    const float len = glm::length(a);
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    axis_ = a / len;
    rebuild();
}

void HingeJoint::setUseLimits(bool use) {
    useLimits_ = use;
    applyLimits();
}

void HingeJoint::setLimits(JointLimits l) {
    limits_ = l;
    applyLimits();
}

glm::quat HingeJoint::localFrame() const {
    // The frame's z is the axis, turned so that it points out of the screen (world +z): then a
    // positive angle is counter-clockwise on screen whichever way the content wrote the axis.
    glm::vec3 a = axis_;
    if ((transform().rotation() * a).z < 0.0f) a = -a;
    return glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), a);
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const Frames& f) {
    const btTransform fa(toBt(f.basisA), toBt(f.pivotA));
    const btTransform fb(toBt(f.basisB), toBt(f.pivotB));
    // This body is A and the connected one B: Bullet's hinge angle is then A's turn relative to B
    // about the axis, which is our sign.
    auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
    return hinge;
}

void HingeJoint::applyLimits() {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    limitedConstraint_ = h;
    if (!h) return;
    if (useLimits_) {
        const float lo = glm::radians(std::min(limits_.min, limits_.max));
        const float hi = glm::radians(std::max(limits_.min, limits_.max));
        h->setLimit(lo, hi);
    } else {
        h->setLimit(1.0f, -1.0f); // lower above upper: free
    }
}

glm::vec3 HingeJoint::worldAxis() const {
    const btRigidBody* a = bulletBodyA();
    auto* h = static_cast<btHingeConstraint*>(constraint());
    if (!a || !h) return transform().rotation() * axis_;
    return toGlm(a->getWorldTransform().getBasis() * h->getFrameOffsetA().getBasis().getColumn(2));
}

float HingeJoint::angle() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    if (!h) return 0.0f;
    return glm::degrees(h->getHingeAngle());
}

float HingeJoint::velocity() const {
    const btRigidBody* a = bulletBodyA();
    if (!a || !constraint()) return 0.0f;
    const btRigidBody* b = bulletBodyB();
    const glm::vec3 wa = toGlm(a->getAngularVelocity());
    const glm::vec3 wb = b ? toGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
    return glm::degrees(glm::dot(wa - wb, worldAxis()));
}

void HingeJoint::beforeStep(float dt) {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    btRigidBody* a = bulletBodyA();
    if (!h || !a) return;
    btRigidBody* b = bulletBodyB();
    // A rebuilt constraint starts without limits.
    if (limitedConstraint_ != h) applyLimits();
    const glm::vec3 axis = worldAxis();
    const glm::vec3 wa = toGlm(a->getAngularVelocity());
    const glm::vec3 wb = b ? toGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
    const float w = glm::dot(wa - wb, axis); // radians per second
    if (useMotor_) {
        const float target = glm::radians(motor_.targetVelocity);
        bool on = true;
        if (motor_.freeSpin) on = (target > 0.0f && w < target) || (target < 0.0f && w > target);
        // Bullet's limit is an impulse per step.
        h->enableAngularMotor(on, target, std::max(0.0f, motor_.force) * dt);
        if (on && motor_.force > 0.0f) {
            a->activate();
            if (b) b->activate();
        }
        return;
    }
    h->enableMotor(false);
    if (!useSpring_) return;
    // An explicit PD torque. Springs stiffer than the step can follow (natural frequency above
    // 1/dt) would gain energy every step and explode; those are held at that bound, and a damper
    // never takes out more than the relative speed in one step.
    const float theta = h->getHingeAngle();
    const float error = std::remainder(glm::radians(spring_.targetPosition) - theta, 2.0f * glm::pi<float>());
    // Inertia about the hinge: each body's own about its centre plus m r^2 out to the anchor.
    const btVector3 ax = toBt(axis);
    const btVector3 pivot = a->getCenterOfMassTransform() * toBt(builtPivot());
    auto inverseAboutPivot = [&](const btRigidBody& body) -> float {
        const float invMass = body.getInvMass();
        const float invI = ax.dot(body.getInvInertiaTensorWorld() * ax);
        if (invMass <= 0.0f || invI <= 0.0f) return 0.0f;
        const btVector3 r = pivot - body.getCenterOfMassPosition();
        const btVector3 across = r - ax * r.dot(ax);
        return 1.0f / (1.0f / invI + across.length2() / invMass);
    };
    float invInertia = inverseAboutPivot(*a);
    if (b && !b->isStaticOrKinematicObject()) invInertia += inverseAboutPivot(*b);
    float k = spring_.spring, c = spring_.damper;
    if (invInertia > 0.0f) {
        const float inertia = 1.0f / invInertia;
        k = std::min(k, inertia / (dt * dt));
        c = std::min(c, inertia / dt);
    }
    const float torque = k * error - c * w;
    if (torque == 0.0f || !std::isfinite(torque)) return;
    const btVector3 impulse = toBt(axis * (torque * dt));
    a->applyTorqueImpulse(impulse);
    if (b && !b->isStaticOrKinematicObject()) b->applyTorqueImpulse(-impulse);
    if (std::abs(torque) > 1e-4f) {
        a->activate();
        if (b) b->activate();
    }
}

} // namespace engine
