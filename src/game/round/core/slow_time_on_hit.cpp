/*
 * Runs one long slow motion per volume: entering starts a sequence that slows the clocks, waits in
 * real time and restores them. The static current marks the volume whose wait is running, and the
 * early exits check it before they act.
 */
#include "game/round/core/slow_time_on_hit.h"

#include "engine/time/time.h"

#include <algorithm>

namespace game {

engine::Ref<SlowTimeOnHit> SlowTimeOnHit::current;

void SlowTimeOnHit::onTriggerEnter(engine::Collider&) { enter(); }

void SlowTimeOnHit::onDestroy() {
    if (running()) current.reset();
}

void SlowTimeOnHit::enter() {
    // Nothing here clears the flag again, so later entries are ignored.
    if (slowing) return;
    slowing = true;
    stopAllSequences();
    startSequence(slowSequence());
}

float SlowTimeOnHit::realSecondsLeft() const {
    if (!running()) return 0.0f;
    return static_cast<float>(std::max(0.0, endsAt_ - engine::Time::realtimeSinceStartup()));
}

void SlowTimeOnHit::returnToNormal() {
    if (!running()) return;
    // The wait is stopped first, or it would call finish a second time.
    stopAllSequences();
    finish();
}

void SlowTimeOnHit::cancel() {
    if (!running()) return;
    stopAllSequences();
    current.reset();
}

engine::Task SlowTimeOnHit::slowSequence() {
    current = this;
    endsAt_ = engine::Time::realtimeSinceStartup() + slowSeconds;
    engine::Time::setTimeScale(0.1f);
    // A tenth of the 0.02 step to match a tenth of the speed, which leaves 50 physics steps per
    // real second.
    engine::Time::setFixedDeltaTime(0.002f);
    co_await engine::waitRealSeconds(slowSeconds);
    finish();
}

void SlowTimeOnHit::finish() {
    if (running()) current.reset();
    engine::Time::setTimeScale(1.0f);
    engine::Time::setFixedDeltaTime(0.02f);
}

} // namespace game
