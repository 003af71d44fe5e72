/*
 * Runs a one-shot slow motion: the flag set on entry is not cleared afterwards.
 */
#include "game/round/slow_time_on_hit.h"

#include "engine/time/time.h"

namespace game {

void SlowTimeOnHit::onTriggerEnter(engine::Collider&) { enter(); }

void SlowTimeOnHit::enter() {
    if (slowing) return;
    slowing = true;
    stopAllSequences();
    startSequence(slowSequence());
}

engine::Task SlowTimeOnHit::slowSequence() {
    engine::Time::setTimeScale(0.1f);
    // Shrinks with the time scale, which keeps 50 fixed steps per real second: 0.1 / 0.002 now, 1
    // / 0.02 before.
    engine::Time::setFixedDeltaTime(0.002f);
    co_await engine::waitRealSeconds(40.0f);
    engine::Time::setTimeScale(1.0f);
    engine::Time::setFixedDeltaTime(0.02f);
}

} // namespace game
