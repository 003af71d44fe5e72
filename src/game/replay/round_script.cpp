/*
 * Plays a launch record as a small state machine that moves on with each beforeFrame() call: load
 * the scene, build the round, let it settle, launch it, then feed in the recorded inputs. A phase
 * that is ready falls through to the next within the same call, and false means the script has
 * ended, with error() set if it failed. WindowRounds sends the player's own launches down the same
 * path by turning each request into a record first, so a live round and its replay are built
 * alike.
 */
#include "game/replay/round_script.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/replay/replay_recorder.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/round/round_setup.h"

namespace game {

namespace {
// Frames for the controller's first round to be set up, and for the built round to settle.
constexpr int kReadyFrames = 10;
constexpr int kSettleFrames = 2;

// The return after the switch turns a value outside the listed kinds into an Eject.
GameController::RideInput rideInputOf(ReplayInputKind kind) {
    switch (kind) {
    case ReplayInputKind::Eject: return GameController::RideInput::Eject;
    case ReplayInputKind::UseKit: return GameController::RideInput::UseKit;
    case ReplayInputKind::Pause: return GameController::RideInput::Pause;
    case ReplayInputKind::Resume: return GameController::RideInput::Resume;
    }
    return GameController::RideInput::Eject;
}
} // namespace

RoundScript::RoundScript(engine::App& app, ReplayRecord record) : app_(app), record_(std::move(record)) {}

GameController* RoundScript::controller() const { return gc_.get(); }

// Returns false so that beforeFrame() can end with it directly. The message is what tells a
// failure from a ride that simply finished.
bool RoundScript::fail(std::string why) {
    error_ = std::move(why);
    phase_ = Phase::Done;
    return false;
}

bool RoundScript::beforeFrame() {
    switch (phase_) {
    case Phase::Load: {
        GameFlowData* data = GameFlowData::instance();
        if (!data || !data->chooseLevel(record_.level))
            return fail("there is no level with id " + std::to_string(record_.level));
        // Set before the scene loads, so that random draws made during its setup already follow
        // the record's seed.
        engine::Random::setSeed(record_.seed);
        ReplayRecorder::runSeed = record_.seed;
        // Whatever the clock ran up or was set to before (the menu's showcase and the loading mask
        // set scales and steps of their own) must not reach the round: it starts on the clock of a
        // fresh start, as a headless run does.
        engine::Time::clearStepDebt();
        engine::Time::setTimeScale(1.0f);
        engine::Time::setFixedDeltaTime(1.0f / 60.0f);
        if (!app_.scenes().loadScene("gameplay")) return fail("the gameplay scene could not be loaded");
        gc_ = GameController::instance.get();
        if (!gc_) return fail("the gameplay scene has no round controller");
        if (onLoaded) onLoaded(*gc_);
        phase_ = Phase::Ready;
        frames_ = 0;
        [[fallthrough]];
    }
    case Phase::Ready: {
        GameController* gc = gc_.get();
        if (!gc) return fail("the round controller is gone");
        // Waits for the controller to be ready, but for at most kReadyFrames calls; after that the
        // round is built anyway.
        if (gc->State() != GAMESTATE::PREGAME_READY && frames_++ < kReadyFrames) return true;
        gc->createDoll(record_.doll);
        gc->createVehicle(record_.vehicle);
        gc->createKit(record_.kit);
        std::string error;
        if (!placeProps(*gc, record_.level, record_.props, error)) return fail(error);
        // The number of steps is asked for once, before the first nextPose(), so it is not counted
        // again from a pose that has already changed.
        for (int i = 0, n = poseSteps(*gc, record_.pose); i < n; ++i) gc->nextPose();
        if (onBuilt) onBuilt(*gc);
        phase_ = Phase::Settle;
        frames_ = 0;
        [[fallthrough]];
    }
    case Phase::Settle: {
        GameController* gc = gc_.get();
        if (!gc) return fail("the round controller is gone");
        // The call that built the round falls through to here and counts as the first wait, so the
        // launch comes two calls later.
        if (frames_++ < kSettleFrames) return true;
        gc->launchNow(record_.power);
        phase_ = Phase::Ride;
        nextInput_ = 0;
        [[fallthrough]];
    }
    case Phase::Ride: {
        GameController* gc = gc_.get();
        // A paused ride still counts, because the Resume that continues it may be among the inputs
        // to come. A controller that is gone or replaced ends the script.
        const bool riding = gc && gc == GameController::instance.get() &&
                            (gc->State() == GAMESTATE::SIMULATING || gc->State() == GAMESTATE::PAUSE);
        if (!riding) {
            phase_ = Phase::Done;
            return false;
        }
        const std::uint32_t frame = gc->rideFrame();
        // Plays what is due now or was passed since the last call: with inputs at frames 3, 3 and
        // 7, a call at frame 5 plays the first two. Inputs must be in rising frame order, as one
        // that is not yet due holds back those behind it.
        for (; nextInput_ < record_.inputs.size() && record_.inputs[nextInput_].frame <= frame; ++nextInput_)
            gc->playRideInput(rideInputOf(record_.inputs[nextInput_].kind));
        gc->applyRideInputs();
        return true;
    }
    case Phase::Done: return false;
    }
    return false;
}

ReplayRecord launchRecordOf(const GameController& gc, float power, std::uint64_t seed) {
    ReplayRecord r;
    r.build = replayBuildId();
    r.seed = seed;
    r.doll = gc.lastDollID;
    r.vehicle = gc.lastVehicleID;
    r.kit = gc.lastKitID;
    r.power = power;
    if (const Doll* d = gc.currentDoll.get()) r.pose = d->currentPose;
    if (const Level* level = gc.currentLevel.get()) {
        r.level = level->levelID;
        // Props are stored with their slot index, so empty slots can be left out: with slots 0 and
        // 2 filled, the entries carry 0 and 2. The limit applies to the slot index, not to the
        // number of props found.
        for (std::size_t i = 0; i < level->placers.size() && i < ReplayLimits::kMaxProps; ++i)
            if (const PropPlacer* slot = level->placers[i].get())
                if (const Prop* prop = slot->currentProp.get())
                    r.props.emplace_back(static_cast<int>(i), prop->id);
    }
    return r;
}

WindowRounds::WindowRounds(engine::App& app, std::function<std::uint64_t()> seeds)
    : app_(app), seeds_(std::move(seeds)) {}

// Only stores the record; the next beforeFrame() starts it, and a second call before then replaces
// the first.
void WindowRounds::play(ReplayRecord record) { pending_ = std::move(record); }

void WindowRounds::beforeFrame() {
    GameController* gc = GameController::instance.get();
    // Loading the gameplay scene can bring a new controller, which needs its launch hook set
    // again; one already adopted is left alone.
    if (gc && adopted_.get() != gc) {
        adopted_ = gc;
        gc->queueRideInputs = true;
        // The launch waits for the frame boundary: the round is then built afresh and launched the
        // way its code will launch it again.
        gc->launchRequest = [this, gc](float power) { pending_ = launchRecordOf(*gc, power, seeds_()); };
    }
    if (pending_) {
        // A new record replaces a script that is still running, and the new script takes its first
        // step in this same call.
        script_ = std::make_unique<RoundScript>(app_, std::move(*pending_));
        pending_.reset();
    }
    if (script_ && !script_->beforeFrame()) {
        if (!script_->error().empty())
            engine::Log::error("the round could not be played: {}", script_->error());
        script_.reset();
    }
}

} // namespace game
