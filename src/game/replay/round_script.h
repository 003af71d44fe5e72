#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/replay/replay_code.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class App;
}

namespace game {

class GameController;

// Plays one round from a freshly built gameplay scene, in the same frames wherever it runs: a
// headless run, a window's launch and a share code played again all go through here. The seed,
// the scene, the settle before the launch and the frames of the inputs are then the record's
// alone, so a code reproduces the round it was taken from, also one played in a window after
// other rounds, a changed vehicle or a long wait on the launch button.
//
// It acts between frames only (a headless loop before each frame, a window before each tick):
//   load   the seed, the level, the scene built at once
//   ready  frames until the round controller has set up its first round (at most 10)
//   build  the record's doll, vehicle, kit, props and poses; then two frames to settle
//   ride   the launch at the record's power; each input at its frame, and the player's own
//          (queued by the controller) at the frame they come in
class RoundScript {
public:
    enum class Phase { Load, Ready, Settle, Ride, Done };

    RoundScript(engine::App& app, ReplayRecord record);

    // One step between frames. False once the round has ended (or could not be set up); the
    // caller then runs no more frames for it.
    bool beforeFrame();

    Phase phase() const { return phase_; }
    GameController* controller() const;
    // Why the round could not be set up (empty when it could).
    const std::string& error() const { return error_; }
    const ReplayRecord& record() const { return record_; }

    // Called once the scene is built, before its first frame, and once the round is set up,
    // before the settle.
    std::function<void(GameController&)> onLoaded, onBuilt;

private:
    bool fail(std::string why);

    engine::App& app_;
    ReplayRecord record_;
    Phase phase_ = Phase::Load;
    engine::Ref<GameController> gc_;
    int frames_ = 0;
    std::size_t nextInput_ = 0;
    std::string error_;
};

// What the player set up for the round about to launch, as a share code holds it.
ReplayRecord launchRecordOf(const GameController& gc, float power, std::uint64_t seed);

// The rounds of a window: every launch (the power bar, Space, --autolaunch) and every share code
// played (--replay, the menu's field) becomes a RoundScript, and the player's ride inputs wait
// for the frame boundary where a replay would play them.
class WindowRounds {
public:
    // `seeds` gives each launched round its seed.
    WindowRounds(engine::App& app, std::function<std::uint64_t()> seeds);

    // A share code's round, from the next frame on.
    void play(ReplayRecord record);
    // Before every frame (a window's tick).
    void beforeFrame();
    bool playing() const { return static_cast<bool>(script_) || pending_.has_value(); }

private:
    engine::App& app_;
    std::function<std::uint64_t()> seeds_;
    std::optional<ReplayRecord> pending_;
    std::unique_ptr<RoundScript> script_;
    engine::Ref<GameController> adopted_;
};

} // namespace game
