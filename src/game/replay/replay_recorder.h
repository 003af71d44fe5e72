#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/replay/replay_code.h"
#include "game/replay/replay_tape.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace game {

class GameController;

// Keeps the round being played so it can be watched again: the pose of every body and the camera
// from the launch to the end (a bounded tape), and the record a share code is made of (choices,
// power and the times of the player's inputs).
class ReplayRecorder : public engine::Component {
public:
    // The seed of the run's randomness, for the share code (the program sets it at the start).
    static inline std::uint64_t runSeed = 1;
    // Bytes the tape may take.
    int maxMegabytes = 48;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // The last finished round (an empty tape before the first one ends).
    const ReplayTape& tape() const { return tape_; }
    const ReplayRecord& record() const { return record_; }
    bool finished() const { return finished_; }
    // The bodies of the tape's tracks, by track (a destroyed one is an empty reference).
    const std::vector<engine::Ref<engine::SceneObject>>& tracks() const { return tracks_; }

    // Takes one snapshot now (the recorder does so every kept step of the ride, and once at the end).
    void snapshot();

private:
    void onState(int state);
    void beginRound();

    ReplayTape tape_;
    ReplayRecord record_;
    std::vector<engine::Ref<engine::SceneObject>> tracks_;
    std::unordered_map<const engine::SceneObject*, std::uint32_t> trackOf_;
    engine::Subscription states_, inputs_;
    engine::Ref<GameController> gc_;
    bool recording_ = false;
    bool finished_ = false;
    std::uint64_t step_ = 0;
    double showTime_ = 0.0;
};

} // namespace game
