/*
 * Flies an arrow and settles what its first hit does. Once shoot() has fixed the direction,
 * contacts arrive two ways, from the look-ahead in update() and from the trigger callback. Both
 * end in stickInto(), where canAttach lets just one of them count.
 */
#include "game/hazards/arrow.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"
#include "game/hazards/bomb.h"
#include "game/hazards/explosive.h"
#include "game/hazards/projectile.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"

namespace game {

namespace {
constexpr float kPush = 300.0f;
}

void Arrow::awake() {
    collider = object().getComponent<engine::Collider>();
    body_ = object().getComponent<engine::RigidBody>();
    auto& audio = object().addComponent<engine::AudioSource>();
    audio.setVolume(0.1f);
    audio.setPlayOnAwake(false);
    arrowAudio = &audio;
}

void Arrow::shoot() {
    shootVector = transform().right();
    flying = true;
    transform().setParent(nullptr, true);
    if (arrowAudio && shootClip && soundOption()) arrowAudio->playOneShot(shootClip);
}

void Arrow::update() {
    if (!flying) return;
    const auto hit = flyStep(*this, collider.get(), shootVector, speed);
    hitR = hit.value_or(engine::RaycastHit{});
    if (hit) stickInto(*hit->collider);
}

void Arrow::onTriggerEnter(engine::Collider& other) {
    if (flying) stickInto(other);
}

void Arrow::stickInto(engine::Collider& c) {
    if (!canAttach) return;
    // A charge goes off at a touch, its trigger volume included; the arrow goes with it.
    Explosive* explosive = explosiveOf(c);
    Bomb* bomb = explosive ? nullptr : bombOf(c);
    if (explosive || bomb) {
        // Cleared before the blast, so that a further contact during it returns at the first
        // check.
        canAttach = flying = false;
        if (explosive)
            explosive->BlowUp();
        else
            bomb->BlowUp();
        object().destroy();
        return;
    }
    // Other trigger volumes are passed through: the flags stay as they are and the arrow flies on.
    if (c.isTrigger() || !collider) return;
    canAttach = flying = false;
    stickProjectile(object(), *collider, body_.get(), c);
    engine::RigidBody* struck = c.attachedRigidbody();
    if (DollPart* part = dollPartOf(c); part && part->doll) {
        Doll& doll = *part->doll;
        doll.IngnoreCollider(*collider);
        // The damage loses its fraction: at speed 45 a part with a multiplier of 0.5 takes 22, not
        // 22.5.
        part->Damage(static_cast<int>(speed * part->partDamageMulti), part->transform().position());
        doll.NoVelocity();
    }
    if (arrowAudio && hitClip && soundOption()) arrowAudio->playOneShot(hitClip);
    // The shove comes after the doll has been stopped, so that it is not lost along with the old
    // motion.
    if (struck) struck->addForce(shootVector * kPush, engine::ForceMode::Impulse);
}

} // namespace game
