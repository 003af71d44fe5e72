// Start-up in process: from nothing to the first drawn-or-not frame. BM_HeadlessFirstFrame builds the
// app, the persistent systems and the gameplay scene of level 1 and runs one frame, as a headless round
// does before its first physics step; BM_HeadlessEmptyFrame is the bare app (`--frames 1`). Tearing the
// app down is outside the time.

#include "engine/app/app.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/systems.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kLevel = 1;

void headlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
}

std::unique_ptr<engine::App> makeApp() {
    engine::AppOptions options;
    options.headless = true;
    auto app = std::make_unique<engine::App>(options);
    game::registerGameComponents();
    game::registerMenuComponents();
    return app;
}

void BM_HeadlessEmptyFrame(benchmark::State& state) {
    headlessEnvironment();
    for (auto _ : state) {
        auto app = makeApp();
        app->runHeadless({}, 1);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeadlessEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_HeadlessFirstFrame(benchmark::State& state) {
    headlessEnvironment();
    for (auto _ : state) {
        auto app = makeApp();
        game::GameFlowData* data = game::ensurePersistentSystems(app->scenes().current());
        if (!data || !data->chooseLevel(kLevel) || !app->scenes().loadScene("gameplay")) {
            state.SkipWithError("the gameplay scene of level 1 could not be built");
            break;
        }
        app->runHeadless({}, 1);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
