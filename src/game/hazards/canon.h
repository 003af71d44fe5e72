#pragma once

#include "engine/core/ref.h"
#include "game/ragdoll/vehicle.h"

#include <memory>

namespace engine {
class AudioSource;
class SceneObject;
class Template;
} // namespace engine

namespace game {

// A cannon that fires the doll out of its barrel. It never moves itself: the shot is all the
// doll's, a kick on the hip along the hip's own up axis, which the loading poses lay along the
// barrel.
class Canon : public Vehicle {
public:
    float shootForce = 600.0f;
    engine::Ref<engine::AudioSource> shootAudio;
    // The flash and smoke at the muzzle, turned with the `muzzle` node (its x axis points out).
    std::shared_ptr<const engine::Template> muzzleFlash;
    engine::Ref<engine::SceneObject> muzzle;

    void startEngine(float amount, Doll* d) override;

    // The shot's impulse at a launch power: the base strength, and half again at full power.
    static float shotImpulse(float shootForce, float amount) {
        return shootForce + shootForce * amount * 0.5f;
    }
};

} // namespace game
