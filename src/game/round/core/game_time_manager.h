#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/common/single_instance.h"

namespace game {

// Owns the time scale and the physics step during a round: normal time, a timed slow motion, and
// the full stop of the pause. Sounds follow OnGameTimeChange to bend their pitch.
class GameTimeManager : public engine::Component, public SingleInstance<GameTimeManager> {
public:
    engine::Event<float> OnGameTimeChange;
    engine::SequenceHandle cSlow;
    const float globalTime = 1.0f;
    const float slowAmount = 0.5f;
    const float fixedDeltaTime = 1.0f / 60.0f;

    void awake() override;
    void onDestroy() override;
    void start() override;

    void normalTime();
    void slowTime(float time);
    void StopTime();

private:
    engine::Task slowSequence(float time);
    bool simulating() const;
};

} // namespace game
