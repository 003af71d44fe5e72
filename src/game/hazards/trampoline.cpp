#include "game/hazards/trampoline.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"

#include <algorithm>
#include <cmath>

namespace game {

void Trampoline::awake() {
    bounceClip = engine::AudioClip::named("Bounce");
    audio = &object().addComponent<engine::AudioSource>();
}

void Trampoline::onCollisionEnter(const engine::Collision& c) {
    engine::RigidBody* body = c.rigidbody;
    if (!body || body->isKinematic()) return;
    const glm::vec3 up = transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    // The speed of the landing itself: by the time we hear of the contact the solver has already
    // stopped the body against the bed.
    const float into = -glm::dot(c.relativeVelocity, up);
    if (!std::isfinite(into) || into < restSpeed) return;
    const float out = std::min(into * bounce + boost, maxSpeed);
    const glm::vec3 v = body->velocity();
    body->setVelocity(v - up * glm::dot(v, up) + up * out);
    if (audio && bounceClip && soundOption()) audio->playOneShot(bounceClip);
}

} // namespace game
