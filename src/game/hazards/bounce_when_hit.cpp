/*
 * Throws a doll part away from the contact point with a fixed impulse and plays the bounce sound.
 * Contacts that lack a doll part, a body or a contact point are ignored.
 */
#include "game/hazards/bounce_when_hit.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"
#include "game/ragdoll/doll_part.h"

namespace game {

void BounceWhenHit::awake() {
    bounceClip = engine::AudioClip::named("Bounce");
    ballAudio = &object().addComponent<engine::AudioSource>();
}

void BounceWhenHit::onCollisionEnter(const engine::Collision& c) {
    if (!c.collider || !c.collider->object().getComponent<DollPart>()) return;
    engine::RigidBody* body = c.rigidbody;
    if (!body || c.contactCount == 0) return;
    glm::vec3 away = body->position() - c.contact(0).point;
    // A part whose origin sits on the very contact point goes back along the contact normal.
    if (glm::length(away) < 1e-5f) away = c.contact(0).normal * -1.0f;
    // With a zero normal as well there is no direction left, and normalizing would give NaN.
    if (glm::length(away) < 1e-5f) return;
    // Only the direction is taken from the offset, so the impulse is 30 by default however far the
    // origin lies from the contact.
    body->addForce(glm::normalize(away) * force, engine::ForceMode::Impulse);
    if (ballAudio && bounceClip && soundOption()) ballAudio->playOneShot(bounceClip);
}

} // namespace game
