// A whole headless round, launch to the end of the round, on level 1 with the old car at full power
// and nothing drawn. realtime_factor is game seconds simulated per wall-clock second of the round
// (the setup of the scene is outside it); steps_per_second counts physics steps the same way.

#include "engine/app/app.h"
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

void BM_HeadlessRound(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    double gameSeconds = 0.0, wallSeconds = 0.0, steps = 0.0;
    int rounds = 0, finished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::AppOptions options;
        options.headless = true;
        auto app = std::make_unique<engine::App>(options);
        game::registerGameComponents();
        game::registerMenuComponents();
        game::GameFlowData* data = game::ensurePersistentSystems(app->scenes().current());
        if (!data || !data->chooseLevel(kLevel) || !app->scenes().loadScene("gameplay")) {
            state.SkipWithError("the gameplay scene of level 1 could not be built");
            break;
        }
        game::GameController* gc = game::GameController::instance.get();
        app->runHeadless([&] { return gc->State() == game::GAMESTATE::PREGAME_READY; }, 10);
        gc->createVehicle(kOldCar);
        app->runHeadless({}, 2);
        state.ResumeTiming();

        // Timed: launch to the end of the round.
        const auto start = std::chrono::steady_clock::now();
        const double launchTime = engine::Time::time();
        const std::uint64_t launchStep = engine::Time::physicsStepCount();
        gc->startSimulate(1.0f);
        app->runHeadless([&] { return gc->State() == game::GAMESTATE::POSTGAME; }, kMaxFrames);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        state.PauseTiming();
        wallSeconds += took.count();
        gameSeconds += engine::Time::time() - launchTime;
        steps += static_cast<double>(engine::Time::physicsStepCount() - launchStep);
        ++rounds;
        finished += gc->State() == game::GAMESTATE::POSTGAME ? 1 : 0;
        app.reset();
        state.ResumeTiming();
    }
    if (wallSeconds > 0.0) {
        state.counters["realtime_factor"] = gameSeconds / wallSeconds;
        state.counters["steps_per_second"] = steps / wallSeconds;
        state.counters["game_seconds"] = gameSeconds / rounds;
        state.counters["reached_postgame"] = static_cast<double>(finished) / rounds;
    }
}
BENCHMARK(BM_HeadlessRound)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
