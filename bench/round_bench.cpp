// A whole headless round, launch to the end of the round, on level 1 with the old car at full power
// and nothing drawn, and the reset that starts the next one.
//
// BM_HeadlessRound splits each physics step of the round into three: bullet_us_per_step (inside
// Bullet's stepSimulation), layer_us_per_step (the rest of PhysicsWorld::physicsStep: syncing poses,
// springs and motors, contacts, breaks, notifications) and game_us_per_step (the rest of the frame
// loop: every component's fixed and per-frame work). bare_bullet_us_per_step steps the fixed world of
// bench_world.h in the same process between rounds, and overhead_vs_bare is (layer + game) / bare:
// the cost of everything around Bullet measured against a yardstick that the game's settings cannot
// move. realtime_factor is game seconds simulated per wall-clock second of the round (the setup of
// the scene is outside it). One app plays every round of the run, the next starting from the last
// one's reset, as a player's game does (see sharedApp).
//
// BM_ResetRound times resetSimulate after two seconds of a ride, through the frame that applies it,
// until the round is back in PREGAME_READY with a new doll and vehicle.

#include "bench_app.h"
#include "bench_world.h"

#include "engine/app/app.h"
#include "engine/physics/physics_world.h"
#include "engine/time/time.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/round/game_controller.h"
#include "game/systems.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kLevel = 1;
constexpr int kOldCar = 9;
constexpr int kMaxFrames = 60 * 60 * 15;
constexpr int kBareSteps = 2 * benchworld::kStepsPerBuild;

using Clock = std::chrono::steady_clock;

// The gameplay scene of level 1 with the old car, in PREGAME_READY; null (and the benchmark
// skipped) when it cannot be built.
std::unique_ptr<engine::App> newRound(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto app = benchapp::headlessGameApp();
    game::GameFlowData* data = game::ensurePersistentSystems(app->scenes().current());
    if (!data || !data->chooseLevel(kLevel) || !app->scenes().loadScene("gameplay")) {
        state.SkipWithError("the gameplay scene of level 1 could not be built");
        return nullptr;
    }
    game::GameController* gc = game::GameController::instance.get();
    app->runHeadless([&] { return gc->State() == game::GAMESTATE::PREGAME_READY; }, 10);
    gc->createVehicle(kOldCar);
    app->runHeadless({}, 2);
    return app;
}

// The game of one player: one app plays every round of the run, each after the last one's reset,
// as the round's reset button starts the next. Sounds made and loaded for the first round are
// there for the rest, as they are in the game; only the run's first round pays for them.
std::unique_ptr<engine::App>& sharedApp() {
    static std::unique_ptr<engine::App> app;
    return app;
}

engine::App* nextRound(benchmark::State& state) {
    auto& app = sharedApp();
    if (!app) {
        app = newRound(state);
        return app.get();
    }
    game::GameController* gc = game::GameController::instance.get();
    gc->resetSimulate();
    app->runHeadless([&] { return gc->State() == game::GAMESTATE::PREGAME_READY; }, 10);
    gc->createVehicle(kOldCar);
    app->runHeadless({}, 2);
    if (gc->State() != game::GAMESTATE::PREGAME_READY) {
        state.SkipWithError("the round did not come back to PREGAME_READY after its reset");
        return nullptr;
    }
    return app.get();
}

// Seconds per step of Bullet alone on the fixed world, rebuilt outside the timing.
double bareBulletSecondsPerStep() {
    double seconds = 0.0;
    std::unique_ptr<engine::Scene> scene;
    for (int i = 0; i < kBareSteps; ++i) {
        if (i % benchworld::kStepsPerBuild == 0) {
            scene.reset();
            scene = benchworld::buildScene();
        }
        auto& world = scene->system<engine::PhysicsWorld>();
        const auto start = Clock::now();
        world.stepSimulationOnly(benchworld::kDt);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds / kBareSteps;
}

void BM_HeadlessRound(benchmark::State& state) {
    double gameSeconds = 0.0, wallSeconds = 0.0, stepSeconds = 0.0, bulletSeconds = 0.0, bareSeconds = 0.0;
    double steps = 0.0;
    int rounds = 0, finished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::App* app = nextRound(state);
        if (!app) break;
        game::GameController* gc = game::GameController::instance.get();
        const engine::PhysicsWorld::StepTimes before =
            app->scenes().current().system<engine::PhysicsWorld>().stepTimes();
        state.ResumeTiming();

        // Timed: launch to the end of the round.
        const auto start = Clock::now();
        const double launchTime = engine::Time::time();
        const std::uint64_t launchStep = engine::Time::physicsStepCount();
        gc->startSimulate(1.0f);
        app->runHeadless([&] { return gc->State() == game::GAMESTATE::POSTGAME; }, kMaxFrames);
        const std::chrono::duration<double> took = Clock::now() - start;

        state.PauseTiming();
        const engine::PhysicsWorld::StepTimes after =
            app->scenes().current().system<engine::PhysicsWorld>().stepTimes();
        wallSeconds += took.count();
        stepSeconds += after.stepSeconds - before.stepSeconds;
        bulletSeconds += after.bulletSeconds - before.bulletSeconds;
        gameSeconds += engine::Time::time() - launchTime;
        steps += static_cast<double>(engine::Time::physicsStepCount() - launchStep);
        ++rounds;
        finished += gc->State() == game::GAMESTATE::POSTGAME ? 1 : 0;
        bareSeconds += bareBulletSecondsPerStep();
        state.ResumeTiming();
    }
    if (wallSeconds > 0.0 && steps > 0.0) {
        const double us = 1e6 / steps;
        const double bullet = bulletSeconds * us;
        const double layer = (stepSeconds - bulletSeconds) * us;
        const double gameLoop = (wallSeconds - stepSeconds) * us;
        const double bare = bareSeconds / rounds * 1e6;
        state.counters["bullet_us_per_step"] = bullet;
        state.counters["layer_us_per_step"] = layer;
        state.counters["game_us_per_step"] = gameLoop;
        state.counters["bare_bullet_us_per_step"] = bare;
        state.counters["overhead_vs_bare"] = (layer + gameLoop) / bare;
        state.counters["realtime_factor"] = gameSeconds / wallSeconds;
        state.counters["steps_per_round"] = steps / rounds;
        state.counters["game_seconds"] = gameSeconds / rounds;
        state.counters["reached_postgame"] = static_cast<double>(finished) / rounds;
    }
}
BENCHMARK(BM_HeadlessRound)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_ResetRound(benchmark::State& state) {
    sharedApp().reset(); // one game at a time
    int resets = 0, ready = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = newRound(state);
        if (!app) break;
        game::GameController* gc = game::GameController::instance.get();
        gc->startSimulate(1.0f);
        app->runHeadless({}, 120);
        state.ResumeTiming();

        gc->resetSimulate();
        app->runHeadless({}, 1);

        state.PauseTiming();
        ++resets;
        ready += gc->State() == game::GAMESTATE::PREGAME_READY ? 1 : 0;
        app.reset();
        state.ResumeTiming();
    }
    if (resets > 0) state.counters["back_in_pregame_ready"] = static_cast<double>(ready) / resets;
}
BENCHMARK(BM_ResetRound)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Before the statics it reads go.
    sharedApp().reset();
    benchmark::Shutdown();
    return 0;
}
