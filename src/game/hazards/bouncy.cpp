/*
 * Springs this object's own body off the ground with a fixed impulse away from the first contact
 * point.
 */
#include "game/hazards/bouncy.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/ground_detector.h"

namespace game {

void Bouncy::awake() { rigidbody = object().getComponent<engine::RigidBody>(); }

void Bouncy::onCollisionEnter(const engine::Collision& c) {
    engine::RigidBody* body = rigidbody.get();
    if (!body || !c.collider || !c.collider->object().getComponent<Ground>() || c.contactCount == 0) return;
    const glm::vec3 away = body->position() - c.contact(0).point;
    // Tested before the stop below, so a landing without a usable direction keeps its velocity.
    if (glm::length(away) < 1e-5f) return;
    // Stopped first, so every bounce is the same height however it fell.
    body->setVelocity(glm::vec3(0.0f));
    // An impulse is divided by mass: 20 on a body of mass 2 gives 10 units per second.
    body->addForce(glm::normalize(away) * force, engine::ForceMode::Impulse);
}

} // namespace game
