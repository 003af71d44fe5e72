/*
 * Connects a joint component to the physics world and lets go of it again. Changes to the setup
 * never build a constraint directly: they drop the current one and mark the joint dirty, and the
 * world's next flush builds it anew.
 */
#include "engine/physics/joint.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::onEnable() {
    if (broken_) return; // a broken joint stays broken
    scene().system<PhysicsWorld>().addJoint(*this);
}

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

RigidBody* Joint::body() const { return object().getComponent<RigidBody>(); }

void Joint::setConnectedBody(RigidBody* body) {
    connected_ = Ref<RigidBody>(body);
    hasConnected_ = body != nullptr;
    // The next build takes the relative rotation at that time as the new zero pose; moving the
    // anchor keeps the old one.
    referenceSet_ = false;
    rebuild();
}

void Joint::setAnchor(glm::vec3 a) {
    anchor_ = a;
    rebuild();
}

void Joint::setEnableCollision(bool e) {
    if (enableCollision_ == e) return;
    enableCollision_ = e;
    rebuild();
}

void Joint::rebuild() {
    if (!world_) return;
    world_->destroyConstraint(*this);
    world_->markJointDirty(*this);
}

btRigidBody* Joint::bulletBodyA() const {
    return builtA_ && builtA_->state_ ? builtA_->state_->rigid.get() : nullptr;
}

btRigidBody* Joint::bulletBodyB() const {
    return builtB_ && builtB_->state_ ? builtB_->state_->rigid.get() : nullptr;
}

} // namespace engine
