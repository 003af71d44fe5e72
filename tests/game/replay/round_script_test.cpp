#include "engine/app/app.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/time/frame_loop.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/headless_round.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/vehicle.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/round_script.h"
#include "game/round/game_controller.h"
#include "game/systems.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using game::GameController;
using game::GAMESTATE;

// A window as the player has it: frames of 4 to 44 ms drawn one after another, each running the
// ticks that are due, the rounds taking their launches and inputs between ticks.
struct WindowLike {
    engine::App& app;
    game::WindowRounds rounds;
    engine::TickPacer pacer;
    engine::RandomGenerator jitter;

    WindowLike(engine::App& a, std::uint64_t frameSeed)
        : app(a), rounds(a, [] { return std::uint64_t{0x5eed0f0u}; }), jitter(frameSeed) {}

    GameController* gc() const { return GameController::instance.get(); }
    void frame() {
        const double seconds = (4.0 + jitter.range(0.0f, 40.0f)) / 1000.0;
        for (int i = 0, n = pacer.advance(seconds); i < n; ++i) {
            rounds.beforeFrame();
            app.runHeadless({}, 1);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool until(const std::function<bool(GameController&)>& done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (gc() && done(*gc())) return true;
            frame();
        }
        return false;
    }
};

bool inState(GameController& gc, GAMESTATE s) { return gc.State() == s; }

// What a round came to, in the headless JSON's own fields.
nlohmann::json outcome(GameController& gc) {
    const game::Score& s = *gc.score;
    const game::Doll* d = gc.currentDoll.get();
    const game::Vehicle* v = gc.currentVehicle.get();
    return {{"score",
             {{"total", s.totalScore},
              {"damage", s.damageScore},
              {"air", s.airScore},
              {"flip", s.flipScore},
              {"bonebreak", s.boneBreakScore},
              {"vehicle", s.vehicleScore},
              {"dismember", s.dismemberScore}}},
            {"airTime", d ? d->TotalAirTime : 0.0f},
            {"brokenParts", d ? d->listBreakPart : std::vector<std::string>{}},
            {"tornParts", d ? d->listTearedPart : std::vector<std::string>{}},
            {"vehicleBreaks", v ? v->totalBreaks : 0}};
}

nlohmann::json outcomeOf(const nlohmann::json& headless) {
    nlohmann::json out;
    for (const char* key : {"score", "airTime", "brokenParts", "tornParts", "vehicleBreaks"})
        out[key] = headless[key];
    return out;
}

} // namespace

// The second round of a window session, after the first one's wreck, a vehicle and kit changed in
// the setup, a long wait on the launch button, and a kit use, a pause and an eject taken by hand
// mid-ride: its code plays the same round headless, and again in a window with other frame
// lengths, to the same end and the same code.
TEST(RoundScriptTest, AWindowRoundReplaysFromItsCodeToTheSameEnd) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 3;
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current(), o);
    ASSERT_TRUE(data && data->chooseLevel(1));
    ASSERT_TRUE(app.scenes().loadScene("gameplay"));

    WindowLike window(app, 17);
    ASSERT_TRUE(window.until([](GameController& gc) { return inState(gc, GAMESTATE::PREGAME_READY); }));
    window.gc()->createVehicle(3);
    window.frames(20);
    window.gc()->startSimulate(1.0f);
    ASSERT_TRUE(window.until([](GameController& gc) { return inState(gc, GAMESTATE::POSTGAME); }));

    // Play again, set up differently, and wait on the button while everything settles.
    window.gc()->resetSimulate();
    window.gc()->createVehicle(9);
    window.gc()->createKit(0);
    window.gc()->nextPose();
    window.frames(150);
    window.gc()->startSimulate(0.8f);
    ASSERT_TRUE(window.until([](GameController& gc) { return inState(gc, GAMESTATE::SIMULATING); }));
    ASSERT_TRUE(window.until([](GameController& gc) { return gc.rideFrame() >= 30; }));
    window.gc()->UseKit();
    ASSERT_TRUE(window.until([](GameController& gc) { return gc.rideFrame() >= 50; }));
    window.gc()->pauseGame();
    window.frames(25);
    window.gc()->resumeGame();
    ASSERT_TRUE(window.until([](GameController& gc) { return gc.rideFrame() >= 100; }));
    window.gc()->Eject();
    ASSERT_TRUE(window.until([](GameController& gc) { return inState(gc, GAMESTATE::POSTGAME); }));

    const auto* recorder = window.gc()->scene().findObjectOfType<game::ReplayRecorder>();
    ASSERT_TRUE(recorder && recorder->finished());
    const game::ReplayRecord played = recorder->record();
    EXPECT_EQ(played.vehicle, 9);
    EXPECT_EQ(played.kit, 0);
    ASSERT_EQ(played.inputs.size(), 4u);
    EXPECT_EQ(played.inputs[1].kind, game::ReplayInputKind::Pause);
    EXPECT_GE(played.inputs[2].frame, played.inputs[1].frame + 20);
    const nlohmann::json seen = outcome(*window.gc());
    ASSERT_GT(seen["score"]["total"].get<long long>(), 0);
    const std::string code = game::encodeReplay(played);

    // Headless, from the code alone.
    std::string error;
    auto record = game::decodeReplay(code, game::replayBuildId(), error);
    ASSERT_TRUE(record) << error;
    game::GameOptions replay = o;
    replay.replay = true;
    replay.app.seed = record->seed;
    replay.level = record->level;
    replay.doll = record->doll;
    replay.vehicle = record->vehicle;
    replay.kit = record->kit;
    replay.pose = record->pose;
    replay.power = record->power;
    replay.props = record->props;
    replay.replayInputs = record->inputs;
    auto headless = game::playHeadlessRound(app, replay, error);
    ASSERT_TRUE(headless && headless->reachedPostgame) << error;
    EXPECT_EQ(outcomeOf(headless->json), seen);
    EXPECT_EQ(headless->json["replayCode"], code);

    // And in a window again (the menu's field and --replay), at other frame lengths.
    WindowLike again(app, 99);
    again.rounds.play(*record);
    again.frame();
    ASSERT_TRUE(again.until([](GameController& gc) { return inState(gc, GAMESTATE::POSTGAME); }));
    EXPECT_EQ(outcome(*again.gc()), seen);
    const auto* replayed = again.gc()->scene().findObjectOfType<game::ReplayRecorder>();
    ASSERT_TRUE(replayed);
    EXPECT_EQ(game::encodeReplay(replayed->record()), code);
}
