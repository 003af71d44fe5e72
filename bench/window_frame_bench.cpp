// The steady frame of a window, drawn and shown, through each way a window can draw: our rasteriser
// onto the window's surface (argument 0, "software") and SDL's GPU renderer (argument 1, "gpu"; on
// a machine without a GPU that is a software GL, which is what the software path has to beat).
//
// BM_MenuFrame is the menu with the shop open (its pictures, texts and the showcase's ride behind);
// BM_SpinFrame the lucky wheel turning (its pictures drawn turned); BM_RoundFrame a round of level 1 with the
// old car, one second after a full-power launch. Each iteration runs one frame of the game, draws the world
// and the interface, and presents, with no vsync or pacing. Needs a display (DISPLAY, e.g. under Xvfb);
// without one the GPU case is skipped, and the software case runs on SDL's dummy driver.

#include "bench_app.h"
#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "game/game_components.h"
#include "game/headless_menu.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/rewards/lucky_spin_ui.h"
#include "game/round/game_controller.h"
#include "game/systems.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kLevel = 1;
constexpr int kOldCar = 9;

std::unique_ptr<engine::Window> openWindow(benchmark::State& state) {
    const bool gpu = state.range(0) == 1;
    setenv("CRASHDOLL_RENDERER", gpu ? "gpu" : "software", 1);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::WindowSettings ws;
    ws.vsync = false;
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(ws);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    if (gpu != window->accelerated()) {
        state.SkipWithError(gpu ? "no GPU renderer here" : "the window did not draw in software");
        return nullptr;
    }
    state.SetLabel(window->rendererName());
    return window;
}

void runFrames(benchmark::State& state, engine::App& app, engine::Window& window,
               const std::function<void()>& beforeFrame = {}) {
    for (auto _ : state) {
        if (beforeFrame) beforeFrame();
        window.pollEvents();
        app.runHeadless({}, 1);
        engine::Canvas& canvas = window.canvas();
        engine::drawScene(app.scenes().current(), canvas);
        app.scenes().current().system<engine::UiSystem>().draw(canvas);
        canvas.finish();
        window.present();
    }
    state.counters["triangles"] = window.canvas().stats().triangles;
}

// The menu scene with one panel open and settled; null (and the benchmark skipped) when it cannot
// be built.
std::unique_ptr<engine::App> menuWithPanel(benchmark::State& state, const char* panel) {
    auto app = benchapp::headlessGameApp();
    game::GameFlowData* data = game::ensurePersistentSystems(app->scenes().current());
    if (!data || !app->scenes().loadScene("menu")) {
        state.SkipWithError("the menu scene could not be built");
        return nullptr;
    }
    app->runHeadless({}, 1);
    if (!game::openMenuPanel(app->scenes().current(), panel)) {
        state.SkipWithError("the menu panel could not be opened");
        return nullptr;
    }
    app->runHeadless({}, 60);
    return app;
}

void BM_MenuFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    auto app = menuWithPanel(state, "shop");
    if (app) runFrames(state, *app, *window);
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SpinFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    auto app = menuWithPanel(state, "spin");
    if (!app) return;
    auto* spin = app->scenes().current().findObjectOfType<game::LuckySpinUI>(true);
    if (!spin) {
        state.SkipWithError("the lucky wheel is missing");
        return;
    }
    float angle = 0.0f;
    runFrames(state, *app, *window, [&] {
        angle = std::fmod(angle + 7.0f, 360.0f);
        if (engine::SceneObject* w = spin->Wheel.get()) w->transform().setLocalEulerAngles({0, 0, angle});
    });
}
BENCHMARK(BM_SpinFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RoundFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    auto app = benchapp::headlessGameApp();
    game::GameFlowData* data = game::ensurePersistentSystems(app->scenes().current());
    if (!data || !data->chooseLevel(kLevel) || !app->scenes().loadScene("gameplay")) {
        state.SkipWithError("the gameplay scene of level 1 could not be built");
        return;
    }
    game::GameController* gc = game::GameController::instance.get();
    app->runHeadless([&] { return gc->State() == game::GAMESTATE::PREGAME_READY; }, 10);
    gc->createVehicle(kOldCar);
    app->runHeadless({}, 2);
    gc->startSimulate(1.0f);
    app->runHeadless({}, 60);
    runFrames(state, *app, *window);
}
BENCHMARK(BM_RoundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
