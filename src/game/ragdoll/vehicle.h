#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ragdoll/instantiate_object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Template;
} // namespace engine

namespace game {

class Doll;
class VehiclePart;
class VehicleWheel;

// A vehicle of the catalogue: rigid parts on breakable joints, some of them driven wheels. It is
// posed and kinematic until the launch; then the parts go to physics, the wheels are driven with
// the launch power, and every joint that breaks pays VEHICLE points.
class Vehicle : public InstantiateObject {
public:
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    Vehicle();
    ~Vehicle() override;

    std::vector<engine::Ref<VehiclePart>> parts;
    std::vector<engine::Ref<VehicleWheel>> wheels;
    engine::Ref<engine::AudioSource> engineAudio;
    float breakForce = kUnbreakable;
    float breakTorque = kUnbreakable;
    float targetVelocity = 0.0f; // degrees per second at full power; negative rolls to the right
    float force = 0.0f;          // the wheel motor's largest torque at full power
    std::string prefix = "NoVehicle";
    int totalBreaks = 0;
    int holdMultiple = 1;
    std::shared_ptr<const engine::AudioClip> vehicleEngine;
    std::shared_ptr<const engine::Template> vehicleAudioPrefab;
    bool running = false;
    float timeRun = 0.0f;
    bool allowSound = true;
    // Gear bursts asked for so far (where a joint broke).
    int gearsShown = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    virtual void startEngine(float amount, Doll* d);
    void stopEngine();
    // The part special vehicles push; the vehicle must have at least one part.
    VehiclePart* PartToPush() const;

    // The engine's pitch for a running time: 1 at the start, 5 from four seconds on.
    static float enginePitch(float runSeconds);
    // The VEHICLE points of a joint that broke under `breakForce` on a part of mass `mass`.
    static std::int64_t breakScore(float breakForce, float mass);
    // Far above what a real crash pays (25 a unit of mass), and small enough that a round of such
    // breaks still fits any score counter.
    static constexpr std::int64_t kMaxBreakScore = 1'000'000;

    // Called by a part whose joint broke.
    void onPartBreak(VehiclePart& part, float breakingForce);
    void OnGameTimeChange(float timeScale);
    bool soundOn() const;

protected:
    // Hands the parts to physics: each becomes a direct child of the vehicle and stops being
    // kinematic. The first step of every launch but the cannon's.
    void releaseParts();

private:
    void showGearParticle(glm::vec3 position);

    engine::Subscription timeSubscription_;
};

} // namespace game
