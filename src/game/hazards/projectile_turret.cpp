/*
 * Runs a turret's series of shots. A doll part that enters the trigger launched, or is launched
 * while inside, reaches begin, which closes canAttack and starts the fire coroutine. That
 * coroutine aims afresh before each shot and records the projectile in fired_, through which it is
 * later taken out of the world.
 */
#include "game/hazards/projectile_turret.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tasks/task.h"
#include "game/ragdoll/doll_part.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game {

void ProjectileTurret::onTriggerEnter(engine::Collider& other) {
    if (!canAttack) return;
    if (DollPart* part = range_.entered(other)) begin(part->object());
}

void ProjectileTurret::onTriggerExit(engine::Collider& other) { range_.exited(other); }

void ProjectileTurret::fixedUpdate() {
    if (!canAttack) return;
    if (DollPart* part = range_.launchedInside()) begin(part->object());
}

void ProjectileTurret::begin(engine::SceneObject& target) {
    // Closed before the series starts, so parts that come in during or after it are ignored until
    // something sets the flag again.
    canAttack = false;
    range_.clear();
    firing_ = startSequence(fire(engine::Ref<engine::SceneObject>(&target), delayShoot));
}

// Both parameters are taken by value: the coroutine keeps its own copies across the waits, long
// after begin has returned.
engine::Task ProjectileTurret::fire(engine::Ref<engine::SceneObject> target, float delay) {
    for (int shot = 0; shot < arrowCount; ++shot) {
        // Tested before each shot because the target can vanish during the wait; the rest of the
        // series is then dropped.
        if (!target) co_return;
        look(target->transform().position());
        engine::SceneObject* from = barrel ? barrel.get() : &object();
        const glm::quat aim = aimer ? aimer->transform().rotation() : transform().rotation();
        if (arrowPrefab)
            if (engine::SceneObject* shotObject =
                    launchProjectile(*arrowPrefab, object(), from->transform().position(), aim))
                fired_.add(*shotObject);
        co_await engine::waitSeconds(delay);
    }
}

void ProjectileTurret::look(glm::vec3 target) {
    engine::SceneObject* a = aimer.get();
    if (!a) return;
    const glm::vec3 d = target - a->transform().position();
    // atan2 covers the full circle, so d = (-1, 1) gives 135 degrees, not -45.
    const float degrees = std::atan2(d.y, d.x) * 57.29578f;
    a->transform().setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void ProjectileTurret::stopFiring() {
    firing_.stop();
    range_.clear();
}

void ProjectileTurret::destroyFired() { fired_.destroyAll(); }

void ProjectileTurret::onDestroy() { fired_.destroyAll(); }

} // namespace game
