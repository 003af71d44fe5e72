/*
 * Flies a spinning blade and turns its first solid hit into a blast, at once or after a fuse. The
 * look-ahead in update() and the trigger callback both lead to stickInto(), which acts once. If no
 * body was struck it calls BlowUp() directly; otherwise it joins the blade to the body and starts
 * the timer. The blast and its once-only flag come from Explosive, so awake() runs the base
 * version too.
 */
#include "game/hazards/exploding_blade.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/hazards/projectile.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"
#include "game/round/core/game_time_manager.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {
constexpr float kPush = 200.0f;

// Slow motion counts as on while the setting has never been stored, since the default is 1.
bool slowOption() { return engine::Settings::store().getInt("Slow", 1) == 1; }
} // namespace

void ExplodingBlade::awake() {
    Explosive::awake();
    collider = object().getComponent<engine::Collider>();
    body_ = object().getComponent<engine::RigidBody>();
}

void ExplodingBlade::shoot() {
    shootVector = transform().right();
    flying = true;
    transform().setParent(nullptr, true);
}

void ExplodingBlade::update() {
    if (!flying) return;
    if (engine::SceneObject* s = spinner.get()) {
        // The spin follows frame time: at 900 degrees per second, a frame of 0.02 seconds turns
        // the spinner by 18 degrees.
        engine::Transform& t = s->transform();
        t.setLocalRotation(
            t.localRotation() *
            glm::angleAxis(glm::radians(spinSpeed * engine::Time::deltaTime()), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    const auto hit = flyStep(*this, collider.get(), shootVector, speed);
    hitR = hit.value_or(engine::RaycastHit{});
    if (hit) stickInto(*hit->collider);
}

void ExplodingBlade::onTriggerEnter(engine::Collider& other) {
    if (flying) stickInto(other);
}

void ExplodingBlade::stickInto(engine::Collider& c) {
    if (!canAttach || c.isTrigger() || !collider) return;
    canAttach = flying = false;
    engine::RigidBody* struck = c.attachedRigidbody();
    if (!struck) {
        BlowUp();
        return;
    }
    joint_ = &stickProjectile(object(), *collider, body_.get(), c);
    if (DollPart* part = dollPartOf(c); part && part->doll) {
        Doll& doll = *part->doll;
        doll.IngnoreCollider(*collider);
        part->Damage(static_cast<int>(speed * part->partDamageMulti), part->transform().position());
        doll.NoVelocity();
    }
    struck->addForce(shootVector * kPush, engine::ForceMode::Impulse);
    // One timer for both, blast first: once the blast has removed the blade, a second timer of its
    // own would never come.
    invoke(
        [this] {
            // A hard knock may have set the blade off during the fuse, in which case time is not
            // slowed either.
            if (blownUp()) return;
            BlowUp();
            SlowEffect();
        },
        kFuse);
}

void ExplodingBlade::SlowEffect() {
    const engine::FixedJoint* j = joint_.get();
    // Time is left alone when the joint is gone or no longer holds a body.
    if (!j || !j->connectedBody() || !slowOption()) return;
    if (GameTimeManager* time = GameTimeManager::instance.get()) time->slowTime(kSlowSeconds);
}

} // namespace game
