#pragma once

#include "engine/core/ref.h"
#include "game/ragdoll/vehicle_part.h"

namespace engine {
class HingeJoint;
}

namespace game {

// A driven wheel: its own hinge carries the motor.
class VehicleWheel : public VehiclePart {
public:
    engine::Ref<engine::HingeJoint> wheelHingeJoint;

    void awake() override;
    // The launch power scales both the speed and the strength; the motor only ever speeds the
    // wheel up, so a wheel already turning faster (down a slope, off a jump) is never held back.
    void startWheel(float targetVelocity, float force, float amount);
    void stopWheel();
};

} // namespace game
