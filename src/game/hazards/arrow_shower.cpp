/*
 * Turns the doll's arrival into one timed series of arrow volleys. The trigger callbacks feed
 * range_, and either an entry or the check in fixedUpdate() leads to begin(), which disarms the
 * shower before the sequence starts. resetHazard() arms it again.
 */
#include "game/hazards/arrow_shower.h"

#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tasks/task.h"

namespace game {

void ArrowShower::onTriggerEnter(engine::Collider& other) {
    if (!canAttack) return;
    if (range_.entered(other)) begin();
}

void ArrowShower::onTriggerExit(engine::Collider& other) { range_.exited(other); }

void ArrowShower::fixedUpdate() {
    if (canAttack && range_.launchedInside()) begin();
}

void ArrowShower::begin() {
    canAttack = false;
    range_.clear();
    volleying_ = startSequence(volleys(delayShoot));
}

engine::Task ArrowShower::volleys(float delay) {
    // With the defaults, 5 volleys of 2 make 10 arrows, starting at about 0, 0.3, 0.6, 0.9 and 1.2
    // seconds.
    for (int volley = 0; volley < arrowCount; ++volley) {
        for (int i = 0; i < 2; ++i) {
            engine::Transform& t = transform();
            const glm::vec3 at = t.position() + t.right() * engine::Random::range(-shootRange, shootRange);
            // A quarter turn more about the depth axis: an arrow flies along its right axis, the
            // volley along the shower's up axis.
            const glm::quat turn =
                engine::quatFromEulerDegrees(t.eulerAngles() + glm::vec3(0.0f, 0.0f, 90.0f));
            if (arrowPrefab)
                if (engine::SceneObject* arrow = launchProjectile(*arrowPrefab, object(), at, turn))
                    fired_.add(*arrow);
        }
        co_await engine::waitSeconds(delay);
    }
}

void ArrowShower::resetHazard() {
    // Stopped first, so that no volley can add arrows after destroyAll() has run.
    volleying_.stop();
    fired_.destroyAll();
    range_.clear();
    allowShoot();
}

void ArrowShower::onDestroy() { fired_.destroyAll(); }

} // namespace game
