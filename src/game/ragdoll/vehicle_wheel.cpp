/*
 * Switches a wheel's motor on and off through the hinge that awake() finds on the same node;
 * without a hinge, both calls do nothing.
 */
#include "game/ragdoll/vehicle_wheel.h"

#include "engine/core/scene_object.h"
#include "engine/physics/hinge_joint.h"

namespace game {

void VehicleWheel::awake() { wheelHingeJoint = object().getComponent<engine::HingeJoint>(); }

void VehicleWheel::startWheel(float targetVelocity, float force, float amount) {
    engine::HingeJoint* h = wheelHingeJoint.get();
    if (!h) return;
    // Power 0.5 turns speed 400 and torque 50 into 200 and 25.
    h->setMotor({targetVelocity * amount, force * amount, true});
    h->setUseMotor(true);
}

void VehicleWheel::stopWheel() {
    if (engine::HingeJoint* h = wheelHingeJoint.get()) h->setUseMotor(false);
}

} // namespace game
