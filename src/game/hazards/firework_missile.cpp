#include "game/hazards/firework_missile.h"

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/hazards/explosive.h"
#include "game/hazards/launch_effects.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/particle_effects.h"
#include "game/ragdoll/vehicle_part.h"

namespace game {

namespace {
// How long the charge's stars stay on screen, game seconds.
constexpr float kStarSeconds = 3.0f;
} // namespace

glm::vec3 FireworkMissile::thrust(glm::vec3 start, glm::vec3 end, float launchForce, float amount,
                                  float timeScale) {
    return (start - end) * launchForce * amount * timeScale;
}

void FireworkMissile::startEngine(float amount, Doll* d) {
    rider_ = d;
    releaseParts();
    stopAllSequences();
    VehiclePart* part = PartToPush();
    startSequence(launch(part ? part->rigidbody : engine::Ref<engine::RigidBody>{}, amount));
}

engine::Task FireworkMissile::launch(engine::Ref<engine::RigidBody> body, float amount) {
    launching_ = true;
    const bool burning = amount > 0.0f;
    playEffects(flame.get(), burning);
    float elapsed = 0.0f;
    while (elapsed < launchDuration) {
        // Read every step, so the thrust turns with the rocket.
        if (body && startpush && endpush && burning)
            body->addForce(thrust(startpush->transform().position(), endpush->transform().position(),
                                  launchForce, amount, engine::Time::timeScale()),
                           engine::ForceMode::Force);
        elapsed += engine::Time::fixedDeltaTime();
        co_await engine::nextPhysicsStep();
    }
    playEffects(flame.get(), false);
    launching_ = false;
    // The charge goes off even when the rocket never left the stand.
    if (Explosive* charge = explo.get(); charge && !charge->blownUp()) {
        if (stars)
            if (ParticleEffects* fx = ParticleEffects::instance.get())
                fx->showParticle(stars, charge->transform().position(), {}, nullptr, kStarSeconds);
        // The bang is the last stage of the rider's launch: it throws the doll on, and through
        // that step its joints hold, as they do through its own launch push.
        if (Doll* d = rider_.get()) d->holdJointsThroughOwnPush();
        charge->BlowUp();
    }
}

} // namespace game
