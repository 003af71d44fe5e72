/*
 * Controls one rigid body: it checks and stores what game code asks for, then passes it to the
 * Bullet body held in state_. That Bullet body may not exist yet, so the methods test for it
 * first; until then velocities wait in the pending fields, poses come from the Transform, and
 * forces are dropped. Once built, a kinematic body ignores velocities and forces and follows a
 * queued move target instead. Joining, leaving, teleporting and pair filtering are left to
 * PhysicsWorld, which shares these private fields.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 mask(glm::vec3 v, glm::bvec3 frozen) {
    return {frozen.x ? 0.0f : v.x, frozen.y ? 0.0f : v.y, frozen.z ? 0.0f : v.z};
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares BodyState,
// and unique_ptr needs the full type to delete it.
RigidBody::RigidBody() = default;
RigidBody::~RigidBody() {
    // Covers a body destroyed while it is still registered, which could otherwise leave the world
    // holding a dangling pointer.
    if (world_) world_->removeBody(*this);
}

void RigidBody::onEnable() { scene().system<PhysicsWorld>().addBody(*this); }

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this);
}

bool RigidBody::inWorld() const { return state_ && state_->rigid && state_->rigid->isInWorld(); }

void RigidBody::applyMassProps() {
    if (!state_ || !state_->rigid) return;
    btRigidBody& r = *state_->rigid;
    int flags = r.getCollisionFlags();
    if (kinematic_) {
        // Bullet's setMassProps marks a body of zero mass as static. The flags were read before
        // this call, so writing them back with the kinematic bit drops the mark it added.
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Inertia grows in proportion to mass, so the value for unit mass is simply scaled: 0.4
        // about an axis at mass 5 gives 2.
        const btVector3 inertia = toBt(state_->unitInertia * mass_);
        r.setMassProps(mass_, inertia);
        r.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The kinematic branch sets DISABLE_DEACTIVATION, which plain setActivationState refuses
        // to leave. The forced call is what lets the body fall asleep again once it is dynamic.
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0.0f);
    }
    // The world-space inverse inertia is derived from the local one just changed; until it is
    // rebuilt, torques would act with the old mass.
    r.updateInertiaTensor();
}

void RigidBody::applyFactors() {
    if (!state_ || !state_->rigid) return;
    btRigidBody& r = *state_->rigid;
    glm::bvec3 fp = freezePosition_;
    if (fp.x && fp.y && fp.z) {
        // A body with no free linear axis gets no contact response at all: keep one axis.
        Log::warn("physics: '{}' freezes all three positions; y stays free", object().name());
        // Only the local copy changes; freezePosition_ still reports all three axes as frozen.
        fp.y = false;
    }
    r.setLinearFactor(btVector3(fp.x ? 0.0f : 1.0f, fp.y ? 0.0f : 1.0f, fp.z ? 0.0f : 1.0f));
    r.setAngularFactor(btVector3(freezeRotation_.x ? 0.0f : 1.0f, freezeRotation_.y ? 0.0f : 1.0f,
                                 freezeRotation_.z ? 0.0f : 1.0f));
    // The factors scale forces and impulses, not motion already under way, so that is stopped by
    // hand: (3, 0, 2) with z frozen becomes (3, 0, 0).
    r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
    r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
}

void RigidBody::applyGravityFlag() {
    if (!state_ || !state_->rigid || !world_) return;
    // setGravity takes an acceleration, so the mass plays no part here.
    state_->rigid->setGravity(useGravity_ ? toBt(world_->gravity()) : btVector3(0, 0, 0));
}

void RigidBody::setMass(float mass) {
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negatives.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::error("physics: mass {} on '{}' is not a positive number; kept {}", mass, object().name(),
                   mass_);
        return;
    }
    mass_ = mass;
    applyMassProps();
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // A queued target belongs to kinematic motion and must not outlive a change of kind.
    moveQueued_ = false;
    if (world_ && state_ && state_->rigid) {
        world_->onKinematicChanged(*this);
        // Pairs were filtered for the old kind (kinematic bodies do not meet statics).
        world_->refilterBody(*this);
    }
    // Velocities stored before the body was built are dropped too, so a switch of kind leaves the
    // body at rest; set a velocity after the switch, not before.
    pendingVelocity_ = glm::vec3(0.0f);
    pendingAngularVelocity_ = glm::vec3(0.0f);
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    applyGravityFlag();
    // A sleeping body is not integrated and would hang in place when gravity returns. Turning
    // gravity off needs no wake-up.
    if (state_ && state_->rigid && use) state_->rigid->activate(true);
}

void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePosition_ = glm::bvec3(x, y, z);
    applyFactors();
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotation_ = glm::bvec3(x, y, z);
    applyFactors();
}

glm::vec3 RigidBody::velocity() const {
    if (state_ && state_->rigid) {
        if (kinematic_) return preVelocity_;
        return toGlm(state_->rigid->getLinearVelocity());
    }
    return pendingVelocity_;
}

void RigidBody::setVelocity(glm::vec3 v) {
    if (!finite(v)) {
        Log::error("physics: non-finite velocity for '{}' ignored", object().name());
        return;
    }
    v = mask(v, freezePosition_);
    if (state_ && state_->rigid) {
        if (kinematic_) return;
        state_->rigid->setLinearVelocity(toBt(v));
        // A zero velocity does not wake the body, so holding something still each frame lets it
        // sleep.
        if (v != glm::vec3(0.0f)) state_->rigid->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    if (state_ && state_->rigid) {
        if (kinematic_) return preAngularVelocity_;
        return toGlm(state_->rigid->getAngularVelocity());
    }
    return pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(glm::vec3 w) {
    if (!finite(w)) {
        Log::error("physics: non-finite angular velocity for '{}' ignored", object().name());
        return;
    }
    // Masking comes before the cap so that a frozen axis does not use up the allowed speed: with x
    // frozen, (12, 0, 5) counts as 5 rather than 13 and passes a cap of 7 unchanged.
    w = mask(w, freezeRotation_);
    const float speed = glm::length(w);
    // Scaling the whole vector keeps the axis of spin: (0, 0, 14) under a cap of 7 is halved to
    // (0, 0, 7).
    if (speed > maxAngularVelocity_ && speed > 0.0f) w *= maxAngularVelocity_ / speed;
    if (state_ && state_->rigid) {
        if (kinematic_) return;
        state_->rigid->setAngularVelocity(toBt(w));
        if (w != glm::vec3(0.0f)) state_->rigid->activate(true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

glm::vec3 RigidBody::pointVelocity(glm::vec3 worldPoint) const {
    // Bullet's linear velocity is that of the centre of mass, so the arm is measured from there. A
    // spin of (0, 0, 2) at an arm of (1, 0, 0) adds (0, 2, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// With 0 as the first argument, std::max also turns NaN into 0, since the comparison fails.
void RigidBody::setDrag(float d) { drag_ = std::max(0.0f, d); }
void RigidBody::setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
void RigidBody::setMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, w);
    capAngularVelocity();
}

glm::vec3 RigidBody::position() const {
    if (state_ && state_->rigid) {
        const btTransform& t = state_->rigid->getWorldTransform();
        // Bullet's origin is the centre of mass, so its rotated local offset is taken off again.
        // With origin (5, 3, 0), offset (1, 0, 0) and a quarter turn about z, the object is at (5,
        // 2, 0).
        return toGlm(t.getOrigin()) - toGlm(t.getRotation()) * state_->comLocal;
    }
    return transform().position();
}

glm::quat RigidBody::rotation() const {
    if (state_ && state_->rigid) return toGlm(state_->rigid->getWorldTransform().getRotation());
    return transform().rotation();
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (state_ && state_->rigid) return toGlm(state_->rigid->getCenterOfMassPosition());
    return transform().position();
}

void RigidBody::setPosition(glm::vec3 p) {
    if (!finite(p)) {
        Log::error("physics: non-finite position for '{}' ignored", object().name());
        return;
    }
    const glm::quat q = rotation();
    // The Transform follows at once, so a read before the next step sees the new place.
    transform().setPosition(p);
    if (world_ && state_ && state_->rigid) {
        world_->teleport(*this, p, q);
        // Read back rather than copied from p: going through the parent chain can round the value,
        // and a difference would look like game code moving the Transform.
        syncedPosition_ = transform().position();
        syncedRotation_ = transform().rotation();
    }
}

void RigidBody::setRotation(glm::quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        Log::error("physics: non-finite rotation for '{}' ignored", object().name());
        return;
    }
    q = glm::normalize(q);
    // This is the object's origin, not the centre of mass, so the body turns about the origin.
    const glm::vec3 p = position();
    transform().setRotation(q);
    if (world_ && state_ && state_->rigid) {
        world_->teleport(*this, p, q);
        syncedPosition_ = transform().position();
        syncedRotation_ = transform().rotation();
    }
}

void RigidBody::movePosition(glm::vec3 p) {
    if (!finite(p)) return;
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    // The first call of a pair fills in the other half from the current pose. If moveRotation has
    // already queued a target, it is kept, so the two calls combine in either order.
    if (!moveQueued_) moveTargetRotation_ = rotation();
    moveTarget_ = p;
    moveQueued_ = true;
}

void RigidBody::moveRotation(glm::quat q) {
    if (!kinematic_) {
        setRotation(q);
        return;
    }
    if (!moveQueued_) moveTarget_ = position();
    moveTargetRotation_ = glm::normalize(q);
    moveQueued_ = true;
}

// The cap on the spin holds after every change of velocity, not only after a step: an impulse off the
// centre of mass can set a light body spinning at hundreds of radians per second, and whatever reads
// the body before the next step (the doll's flip count) would see that.
void RigidBody::capAngularVelocity() {
    if (!state_ || !state_->rigid || kinematic_) return;
    btRigidBody& r = *state_->rigid;
    const btVector3 w = r.getAngularVelocity();
    const float speed = w.length();
    if (speed > maxAngularVelocity_ && speed > 0.0f) r.setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void RigidBody::addForce(glm::vec3 force, ForceMode mode) {
    // Unlike setVelocity, nothing is stored for a body not built yet: the force is lost.
    if (!state_ || !state_->rigid || kinematic_ || !finite(force)) return;
    btRigidBody& r = *state_->rigid;
    switch (mode) {
    case ForceMode::Force: r.applyCentralForce(toBt(force)); break;
    // Bullet divides by the mass, so multiplying first cancels it. A VelocityChange of 3 on mass 4
    // becomes an impulse of 12, and 12 / 4 gives back 3.
    case ForceMode::Acceleration: r.applyCentralForce(toBt(force * mass_)); break;
    case ForceMode::Impulse: r.applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: r.applyCentralImpulse(toBt(force * mass_)); break;
    }
    r.activate(true);
    capAngularVelocity();
}

void RigidBody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    if (!state_ || !state_->rigid || kinematic_ || !finite(force) || !finite(worldPoint)) return;
    btRigidBody& r = *state_->rigid;
    // Bullet wants the arm from the centre of mass in world axes; a force aimed exactly there
    // causes no spin.
    const btVector3 rel = toBt(worldPoint) - r.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: r.applyForce(toBt(force), rel); break;
    case ForceMode::Acceleration: r.applyForce(toBt(force * mass_), rel); break;
    case ForceMode::Impulse: r.applyImpulse(toBt(force), rel); break;
    case ForceMode::VelocityChange: r.applyImpulse(toBt(force * mass_), rel); break;
    }
    r.activate(true);
    capAngularVelocity();
}

void RigidBody::addTorque(glm::vec3 torque, ForceMode mode) {
    if (!state_ || !state_->rigid || kinematic_ || !finite(torque)) return;
    btRigidBody& r = *state_->rigid;
    // Acceleration and VelocityChange do not depend on the inertia: turn them into torques with it.
    auto withInertia = [&](glm::vec3 v) {
        const btMatrix3x3& invI = r.getInvInertiaTensorWorld();
        const btScalar det = invI.determinant();
        // A nearly singular tensor cannot be inverted, so the value is then used as a plain
        // torque.
        if (std::abs(det) < 1e-12f) return toBt(v);
        return invI.inverse() * toBt(v);
    };
    switch (mode) {
    case ForceMode::Force: r.applyTorque(toBt(torque)); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(toBt(torque)); break;
    case ForceMode::Acceleration: r.applyTorque(withInertia(torque)); break;
    case ForceMode::VelocityChange:
        // setAngularVelocity does not apply the angular factor as applyTorqueImpulse does, so it
        // is multiplied in here to keep frozen axes still.
        r.setAngularVelocity(r.getAngularVelocity() + toBt(torque) * r.getAngularFactor());
        break;
    }
    r.activate(true);
    capAngularVelocity();
}

void RigidBody::addExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!state_ || !state_->rigid || kinematic_) return;
    const glm::vec3 at = position();
    const float distance = glm::length(at - centre);
    if (radius > 0.0f && distance >= radius) return;
    // Falloff uses the distance to the real centre, not the lowered one: force 100 at distance 4
    // of radius 10 gives 60.
    const float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    // Lowering the centre makes the blast lift what it pushes.
    glm::vec3 dir = at - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(dir);
    // A body exactly at the lowered centre has no direction to be pushed in, so it goes straight
    // up. Otherwise, from (3, 0, 0) with the centre at the origin and a modifier of 4, the
    // direction is (0.6, 0.8, 0).
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    addForceAtPosition(dir * strength, at, mode);
}

bool RigidBody::isSleeping() const {
    if (!state_ || !state_->rigid || kinematic_) return false;
    return state_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    if (!state_ || !state_->rigid || kinematic_) return;
    // Bullet keeps the velocities of a sleeping body, so without this it would resume its old
    // motion on waking.
    state_->rigid->setLinearVelocity(btVector3(0, 0, 0));
    state_->rigid->setAngularVelocity(btVector3(0, 0, 0));
    state_->rigid->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (state_ && state_->rigid) state_->rigid->activate(true);
}

} // namespace engine
