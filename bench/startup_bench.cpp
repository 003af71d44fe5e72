// Start-up in process: from nothing to the first frame. BM_HeadlessFirstFrame builds the app, the
// persistent systems and the gameplay scene of level 1 and runs one frame, as a headless round does
// before its first physics step; BM_HeadlessEmptyFrame is the bare app (`--frames 1`).
// BM_MenuFirstFrame is a window's start without the window: the menu scene, one frame, and that
// frame drawn (world and interface) into a 1280x720 picture in memory, as the window would show it.
//
// Content and clips are cached for the rest of a process, so each start runs in a child process of
// its own, forked before anything was loaded: the time is that of a first start, without the
// program loader's share (the whole process is timed from outside). Tearing down is not timed.

#include "engine/app/app.h"
#include "engine/content/resources.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/systems.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kLevel = 1;

// Seconds that `start` took in a fresh child process; negative when the child failed.
double timeInChild(const std::function<bool()>& start) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = start();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) took = -1.0;
        const bool written = write(fds[1], &took, sizeof took) == static_cast<ssize_t>(sizeof took);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    double took = -1.0;
    if (pid < 0 || read(fds[0], &took, sizeof took) != static_cast<ssize_t>(sizeof took)) took = -1.0;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return took;
}

// The child ends with _exit, so the app is never torn down (and that is not timed).
engine::App& makeApp() {
    engine::AppOptions options;
    options.headless = true;
    auto* app = new engine::App(options);
    game::registerGameComponents();
    game::registerMenuComponents();
    return *app;
}

void runStarts(benchmark::State& state, const std::function<bool()>& start) {
    for (auto _ : state) {
        const double took = timeInChild(start);
        if (took < 0) {
            state.SkipWithError("the start failed");
            break;
        }
        state.SetIterationTime(took);
    }
}

void BM_HeadlessEmptyFrame(benchmark::State& state) {
    runStarts(state, [] {
        engine::App& app = makeApp();
        app.runHeadless({}, 1);
        return true;
    });
}
BENCHMARK(BM_HeadlessEmptyFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_HeadlessFirstFrame(benchmark::State& state) {
    runStarts(state, [] {
        engine::App& app = makeApp();
        game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
        if (!data || !data->chooseLevel(kLevel) || !app.scenes().loadScene("gameplay")) return false;
        app.runHeadless({}, 1);
        return true;
    });
}
BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A copy of the content folder with sixteen more levels: copies of level 1 under ids of their own.
std::filesystem::path contentWithManyLevels() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "crashdoll-startup-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(CRASHDOLL_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(dir / "catalogue.json"));
    // In the order written, as authors write them: the identity at the head, the level after it.
    const auto level = nlohmann::ordered_json::parse(std::ifstream(dir / "levels" / "level1.json"));
    for (int i = 0; i < 16; ++i) {
        nlohmann::ordered_json copy = level;
        for (auto& c : copy["components"])
            if (c["type"] == "Level") c["levelID"] = 100 + i;
        std::ofstream(dir / "levels" / ("copy" + std::to_string(i) + ".json")) << copy.dump();
        catalogue["levels"].push_back("levels/copy" + std::to_string(i));
    }
    std::ofstream(dir / "catalogue.json") << catalogue.dump();
    return dir;
}

// The same with sixteen more levels in the catalogue: the start must not grow with the number of
// levels.
void BM_HeadlessFirstFrameManyLevels(benchmark::State& state) {
    const std::filesystem::path dir = contentWithManyLevels();
    runStarts(state, [&dir] {
        engine::Resources::setRoot(dir);
        engine::App& app = makeApp();
        game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
        if (!data || data->levelList.size() < 19 || !data->chooseLevel(kLevel) ||
            !app.scenes().loadScene("gameplay"))
            return false;
        app.runHeadless({}, 1);
        return true;
    });
    std::filesystem::remove_all(dir);
    state.counters["levels"] = 19;
}
BENCHMARK(BM_HeadlessFirstFrameManyLevels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

bool menuFirstFrame(std::size_t levels) {
    engine::App& app = makeApp();
    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
    if (!data || data->levelList.size() < levels || !app.scenes().loadScene("menu")) return false;
    app.runHeadless({}, 1);
    auto* canvas = new engine::OffscreenCanvas(1280, 720);
    engine::drawScene(app.scenes().current(), *canvas);
    app.scenes().current().system<engine::UiSystem>().draw(*canvas);
    canvas->finish();
    return true;
}

void BM_MenuFirstFrame(benchmark::State& state) {
    runStarts(state, [] { return menuFirstFrame(1); });
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The menu's first frame must not grow with the levels either: their pictures wait for the list.
void BM_MenuFirstFrameManyLevels(benchmark::State& state) {
    const std::filesystem::path dir = contentWithManyLevels();
    runStarts(state, [&dir] {
        engine::Resources::setRoot(dir);
        return menuFirstFrame(19);
    });
    std::filesystem::remove_all(dir);
    state.counters["levels"] = 19;
}
BENCHMARK(BM_MenuFirstFrameManyLevels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
