/*
 * Turns a tree of rigid bodies into a vehicle that can be driven and broken. awake() gives each
 * body a part component, start() hands the parts their joint limits, and startEngine() releases
 * them to physics and powers the wheels. A part whose joint breaks reports to onPartBreak(), which
 * pays points and, for a core part, ends the drive. The order matters: start() has to run before
 * the launch, because it reads the nesting that releaseParts() flattens.
 */
#include "game/ragdoll/vehicle.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/common/sound_option.h"
#include "game/ragdoll/particle_effects.h"
#include "game/ragdoll/vehicle_part.h"
#include "game/ragdoll/vehicle_wheel.h"
#include "game/round/core/game_time_manager.h"
#include "game/round/core/round_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::awake() {
    parts.clear();
    for (engine::RigidBody* body : object().getComponentsInChildren<engine::RigidBody>()) {
        engine::SceneObject& o = body->object();
        // Bodies tagged "CustomItem" get no part component, so they are neither released, scored
        // nor given sounds by the vehicle.
        if (o.tag() == "CustomItem") continue;
        // The node's name decides: "Wheel" anywhere in it, in this exact case, makes a driven
        // wheel, so "FrontWheel2" is one and "wheel" is not.
        VehiclePart* part = o.name().find("Wheel") != std::string::npos
                                ? static_cast<VehiclePart*>(&o.addComponent<VehicleWheel>())
                                : &o.addComponent<VehiclePart>();
        parts.emplace_back(part);
        if (vehicleAudioPrefab)
            part->setAudioComponent(engine::instantiate(*vehicleAudioPrefab, scene(), &o));
    }
    // Leaving here keeps engineAudio empty, which update() and stopEngine() take to mean that
    // there is no engine sound.
    if (parts.empty() || !allowSound) return;
    engineAudio = parts.front()->object().getComponent<engine::AudioSource>();
    if (!engineAudio) return;
    // The engine idles from the moment the vehicle stands there.
    engineAudio->setClip(vehicleEngine);
    engineAudio->setLoop(true);
    if (soundOn()) engineAudio->play();
}

void Vehicle::start() {
    for (const auto& ref : parts)
        if (VehiclePart* p = ref.get()) p->setVehiclePart(breakForce, breakTorque, this);
    if (GameTimeManager* t = GameTimeManager::instance.get())
        timeSubscription_ = t->OnGameTimeChange.subscribe([this](float s) { OnGameTimeChange(s); });
}

// The subscribed callback holds a bare `this`, so it must be gone before the vehicle is.
void Vehicle::onDestroy() { timeSubscription_.reset(); }

void Vehicle::releaseParts() {
    // From now on every part moves on its own; the template's nesting only placed them.
    for (const auto& ref : parts)
        if (VehiclePart* p = ref.get()) p->transform().setParent(&transform(), true);
    // A second loop, so that no body starts to move while another part is still nested under it.
    // The rigidbody reference is filled in by setVehiclePart().
    for (const auto& ref : parts)
        if (VehiclePart* p = ref.get(); p && p->rigidbody) p->rigidbody->setKinematic(false);
}

void Vehicle::startEngine(float amount, Doll*) {
    releaseParts();
    for (const auto& ref : parts)
        if (auto* w = dynamic_cast<VehicleWheel*>(ref.get())) wheels.emplace_back(w);
    for (const auto& ref : wheels)
        if (VehicleWheel* w = ref.get()) w->startWheel(targetVelocity, force, amount);
    running = true;
}

void Vehicle::stopEngine() {
    // Only the motors are switched off; the wheels are not braked and may roll on.
    for (const auto& ref : wheels)
        if (VehicleWheel* w = ref.get()) w->stopWheel();
    if (engineAudio) engineAudio->stop();
    running = false;
}

VehiclePart* Vehicle::PartToPush() const { return parts.empty() ? nullptr : parts.front().get(); }

float Vehicle::enginePitch(float runSeconds) { return std::clamp(runSeconds + 1.0f, 0.0f, 5.0f); }

void Vehicle::update() {
    if (!engineAudio || !running) return;
    timeRun += engine::Time::deltaTime();
    engineAudio->setPitch(enginePitch(timeRun));
}

// The time scale serves directly as the pitch of the hit and crash sounds, so at 0.5 they play at
// half pitch. The engine's own pitch follows timeRun instead.
void Vehicle::OnGameTimeChange(float timeScale) {
    for (const auto& ref : parts)
        if (VehiclePart* p = ref.get()) p->ChangePitch(timeScale);
}

bool Vehicle::soundOn() const { return allowSound && soundOption(); }

std::int64_t Vehicle::breakScore(float breakForce, float mass) {
    // Force adds nothing up to 1.1e9. At 1.2e9, c is 120 - 110 = 10, so a part of mass 2 pays (20
    // + 0.5) * 100 = 2050 points. Doubles are used because a c near the float maximum would
    // overflow a float in the next step.
    const double c = std::clamp(static_cast<double>(breakForce) / 10000000.0 - 110.0, 0.0,
                                static_cast<double>(std::numeric_limits<float>::max()));
    const double points = std::nearbyint((2.0 * c + 0.25 * static_cast<double>(mass)) * 100.0);
    // A freak force (or a NaN from a solver blow-up) must not wrap the score around.
    if (!(points >= 0.0)) return 0;
    // The cap comes before the cast, since converting a double beyond the integer's range is
    // undefined.
    return static_cast<std::int64_t>(std::min(points, static_cast<double>(kMaxBreakScore)));
}

void Vehicle::onPartBreak(VehiclePart& part, float breakingForce) {
    if (part.corePart) stopEngine();
    ++totalBreaks;
    showGearParticle(part.transform().position());
    const float mass = part.rigidbody ? part.rigidbody->mass() : 0.0f;
    if (RoundContext* gc = RoundContext::instance.get())
        gc->score->addScore(breakScore(breakingForce, mass), SCORE_TYPE::VEHICLE);
}

void Vehicle::showGearParticle(glm::vec3 position) {
    // Counted even when no effects are registered, so the number tells of requests, not of bursts
    // seen.
    ++gearsShown;
    if (ParticleEffects* fx = ParticleEffects::instance.get()) fx->showGearParticle(position);
}

} // namespace game
