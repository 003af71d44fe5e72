/*
 * Punches a doll part shortly after it touches the prop, while the glove animation plays. The
 * collision callback disarms the prop, saves the target body and schedules addForce(), which reads
 * that body back; ResetBoxing() arms it again.
 */
#include "game/hazards/boxing.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/tween.h"
#include "game/ragdoll/doll_part.h"

namespace game {

void Boxing::onCollisionEnter(const engine::Collision& c) {
    if (!canActive || !c.collider) return;
    DollPart* part = c.collider->object().getComponent<DollPart>();
    if (!part) return;
    canActive = false;
    // The part's own body is preferred, with the contact's body as the fallback.
    savedRB = part->rigidbody ? part->rigidbody.get() : c.rigidbody;
    invoke([this] { addForce(); }, kPunchDelay);
    if (engine::TweenPosition* g = glove.get()) {
        g->resetToBeginning();
        g->playForward();
    }
}

void Boxing::addForce() {
    // The reference can be empty by the time the delay ends, and the punch is then dropped.
    engine::RigidBody* body = savedRB.get();
    if (!body) return;
    const glm::vec3 away = body->position() - transform().position();
    const float length = glm::length(away);
    if (length < 1e-5f) return;
    body->addForce(away / length * punchForce, engine::ForceMode::Impulse);
}

void Boxing::ResetBoxing() {
    if (engine::TweenPosition* g = glove.get()) {
        g->resetToBeginning();
        // Drawn back and still, not waiting to play out a punch of the last round.
        g->setEnabled(false);
    }
    canActive = true;
}

} // namespace game
