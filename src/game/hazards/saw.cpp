/*
 * Turns the visible blade each frame and acts on bodies through the collision callbacks. Enter and
 * stay both lead to slice, which pushes the body, spins it and damages a doll part; enter can also
 * play the hit sound. The side settled in awake sets the direction of the drawn turn, the push and
 * the spin alike.
 */
#include "game/hazards/saw.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/hazards/blast.h"
#include "game/ragdoll/doll_part.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
float side(int rotateSide) { return rotateSide >= 0 ? 1.0f : -1.0f; }
} // namespace

int Saw::sliceDamage(float relativeSpeed, float partDamageMulti, int minDamage) {
    // Summed in double, since a float would lose the fraction, and with it the exact halves, at
    // large values.
    const double raw = static_cast<double>(relativeSpeed) * static_cast<double>(partDamageMulti) +
                       static_cast<double>(minDamage);
    // Infinity and NaN have no whole number to round to, so the cut falls back to the minimum.
    if (!std::isfinite(raw)) return minDamage;
    // Halves to the even neighbour, whatever rounding mode the process was left in.
    double rounded = std::floor(raw);
    const double frac = raw - rounded;
    // With speed 5, multiplier 1.5 and minimum 2, raw is 9.5: the floor 9 is odd, so the cut is
    // 10. For 8.5 the floor 8 is even and stays.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
    // The limits of a 32-bit int; converting a double beyond the range of int is undefined
    // behaviour.
    rounded = std::clamp(rounded, -2147483648.0, 2147483647.0);
    return static_cast<int>(rounded);
}

void Saw::awake() {
    // Has to be settled here: update multiplies by this value, and a zero would leave the blade
    // standing still.
    if (rotateSide == 0) rotateSide = engine::Random::range(-1.0f, 1.0f) <= 0.0f ? -1 : 1;
    sawHitClip = engine::AudioClip::named("SawActive");
    auto& audio = object().addComponent<engine::AudioSource>();
    audio.setVolume(0.1f);
    sawAudio = &audio;
}

void Saw::update() {
    engine::SceneObject* blade = rotator.get();
    if (!blade) return;
    const float degrees = rotateSpeed * static_cast<float>(rotateSide) * engine::Time::deltaTime();
    engine::Transform& t = blade->transform();
    t.setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)) *
                       t.localRotation());
}

void Saw::onCollisionEnter(const engine::Collision& c) {
    slice(c);
    if (sawAudio && sawHitClip && soundOption()) sawAudio->playOneShot(sawHitClip);
}

void Saw::onCollisionStay(const engine::Collision& c) { slice(c); }

void Saw::slice(const engine::Collision& c) {
    engine::RigidBody* body = c.rigidbody;
    if (!body || c.contactCount == 0) return;
    const engine::ContactPoint& first = c.contact(0);
    // For a normal of (0, 1) the tangent below is (1, 0), so side 1 pushes toward +x and side -1
    // toward -x.
    const float s = side(rotateSide);
    // Along the rim, the way the blade turns at that point.
    const glm::vec3 tangent(first.normal.y, -first.normal.x, 0.0f);
    // A normal along z leaves no tangent to divide by its length. The push is then skipped, while
    // the spin and the cut still happen.
    if (const float length = glm::length(tangent); length > 1e-6f)
        body->addForce(tangent / length * s * torqueHit, engine::ForceMode::Force);
    body->addTorque(glm::vec3(0.0f, 0.0f, s * torqueHit), engine::ForceMode::Force);
    if (!c.collider) return;
    if (DollPart* part = c.collider->object().getComponent<DollPart>())
        part->Damage(sliceDamage(glm::length(c.relativeVelocity), part->partDamageMulti, part->minDamage()),
                     first.point);
}

} // namespace game
