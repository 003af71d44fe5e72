#include "game/hazards/ufo.h"

#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/hazards/launch_effects.h"
#include "game/ragdoll/vehicle_part.h"

namespace game {

glm::vec3 UFO::liftForce(float flyForce, float dt) { return glm::vec3(1.0f, 1.0f, 0.0f) * flyForce * dt; }

void UFO::startEngine(float, Doll*) {
    // The saucer flies the same at any power: it has one setting, on.
    releaseParts();
    stopAllSequences();
    VehiclePart* part = PartToPush();
    if (!part || !part->rigidbody) return;
    startSequence(lift(part->rigidbody));
}

engine::Task UFO::lift(engine::Ref<engine::RigidBody> body) {
    lifting_ = true;
    playEffects(thruster.get(), true);
    float elapsed = 0.0f;
    while (elapsed < flyTime && body) {
        // Held through the coming step, so the force is scaled by the step it acts over.
        const float dt = engine::Time::fixedDeltaTime();
        body->addForce(liftForce(flyForce, dt), engine::ForceMode::Force);
        elapsed += dt;
        co_await engine::nextPhysicsStep();
    }
    playEffects(thruster.get(), false);
    lifting_ = false;
}

} // namespace game
