/*
 * Sets the engine's time scale and physics step together for normal time and slow motion, and
 * tells listeners about the change while a ride is simulating.
 */
#include "game/round/core/game_time_manager.h"

#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "game/round/core/round_context.h"
#include "game/round/core/slow_time_on_hit.h"

namespace game {

void GameTimeManager::awake() { claimInstance(); }

void GameTimeManager::onDestroy() { releaseInstance(); }

void GameTimeManager::start() { engine::Time::setFixedDeltaTime(fixedDeltaTime); }

bool GameTimeManager::simulating() const {
    return RoundContext::instance && RoundContext::instance->State() == GAMESTATE::SIMULATING;
}

void GameTimeManager::normalTime() {
    if (SlowTimeOnHit* volume = SlowTimeOnHit::current.get()) volume->cancel();
    engine::Time::setTimeScale(globalTime);
    engine::Time::setFixedDeltaTime(fixedDeltaTime);
    // Compares against the round's state at this moment, so a caller that resumes a ride has to
    // restore SIMULATING first for the event to go out.
    if (simulating()) OnGameTimeChange.raise(globalTime);
}

void GameTimeManager::slowTime(float time) {
    // Stops the earlier wait, which would otherwise end the new slow motion too soon.
    cSlow.stop();
    cSlow = startSequence(slowSequence(time));
    // Listeners get 0.75 (0.5 * 1.5), a milder change than the clock's 0.5.
    if (simulating()) OnGameTimeChange.raise(slowAmount * 1.5f);
}

void GameTimeManager::StopTime() { engine::Time::setTimeScale(0.0f); }

engine::Task GameTimeManager::slowSequence(float time) {
    engine::Time::setTimeScale(globalTime * slowAmount);
    // Scaling the step with the clock, to 1/120, keeps physics at 60 steps per real second.
    engine::Time::setFixedDeltaTime(fixedDeltaTime * slowAmount);
    co_await engine::waitSeconds(time);
    normalTime();
}

} // namespace game
