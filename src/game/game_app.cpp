#include "game/game_app.h"

#include "engine/app/app.h"
#include "engine/app/clip_parade.h"
#include "engine/core/log.h"
#include "engine/render/render_test_scene.h"
#include "engine/time/time.h"
#include "engine/ui/gallery.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "engine/host/host_activity.h"
#include "game/ads/reward_break.h"
#include "game/headless_round.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/round/game_controller.h"
#include "game/round/launch_control.h"
#include "game/systems.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace game {
namespace {

engine::WindowSettings windowSettings(const GameOptions& o) {
    engine::WindowSettings ws;
    ws.fullscreen = o.app.fullscreen;
    return ws;
}

// Saves the frames the command line asked for: --screenshot-at T after the start of the run, and
// --screenshot when the window closes.
struct ScreenshotScript {
    std::vector<std::pair<float, std::string>> pending;
    double start = 0.0;
    void afterFrame(engine::App& app) {
        const double t = engine::Time::time() - start;
        for (auto it = pending.begin(); it != pending.end();) {
            if (t >= it->first) {
                app.requestScreenshot(it->second);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Review screens (the gallery, the drawing test scene), in a window or headless.
int runReviewScreen(engine::App& app, const GameOptions& o) {
    const std::string shot = o.screenshot.empty() ? (o.gallery ? "gallery.png" : "render-test.png") : o.screenshot;
    if (o.app.headless) {
        if (o.gallery) return engine::saveGalleryScreenshot(shot, 1280, 720) ? 0 : 1;
        engine::buildRenderTestScene(app.scenes().current());
        app.runHeadless({}, o.app.frames > 0 ? o.app.frames : 30);
        return app.saveScreenshot(shot) ? 0 : 1;
    }
    if (o.gallery) {
        engine::buildGallery(app.scenes().current());
        app.scenes().current().createObject("Sounds").addComponent<engine::ClipParade>();
    } else
        engine::buildRenderTestScene(app.scenes().current());
    ScreenshotScript script{o.screenshotsAt, engine::Time::time()};
    int frames = 0;
    engine::FrameCallbacks cb;
    cb.afterFrame = [&] {
        script.afterFrame(app);
        if (o.app.frames > 0 && ++frames >= o.app.frames) {
            if (!o.screenshot.empty()) app.requestScreenshot(o.screenshot);
            if (frames > o.app.frames) app.quit();
        }
    };
    return app.runWindow(windowSettings(o), cb);
}

// The game in a window: the gameplay scene of the chosen level. The launch control on screen (or
// Space) sweeps the power bar and launches on release; D resets, E ejects, R uses the kit, S hides
// the interface, Esc pauses. --autolaunch holds the launch by itself, for scripted runs.
int runWindowedGame(engine::App& app, const GameOptions& o) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current());
    if (!data) return 1;
    if (!data->chooseLevel(o.level)) {
        std::fprintf(stderr, "crashdoll: there is no level with id %d\n", o.level);
        return engine::kUsageError;
    }
    const char* unknown = !getPrefab(data->dollPoolPrefab, o.doll)                         ? "doll"
                          : o.vehicle != -1 && !getPrefab(data->vehiclePoolPrefab, o.vehicle) ? "vehicle"
                          : o.kit != -1 && !getPrefab(data->kitPoolPrefab, o.kit)             ? "kit"
                                                                                               : nullptr;
    if (unknown) {
        std::fprintf(stderr, "crashdoll: there is no %s with that id (-1 is none)\n", unknown);
        return engine::kUsageError;
    }
    if (!app.scenes().loadScene("gameplay")) return 1;

    GameController::debugKeySource = [&app] {
        const engine::Input& in = app.input();
        return DebugKeys{in.keyDown(engine::KeyCode::S), in.keyDown(engine::KeyCode::D),
                         in.keyDown(engine::KeyCode::E), in.keyDown(engine::KeyCode::R)};
    };
    ScreenshotScript script{o.screenshotsAt, 0.0};
    bool launched = false;
    bool autoHeld = o.autolaunch < 0.0f;
    bool chosen = false;
    int frames = 0;
    engine::Subscription launches;
    engine::FrameCallbacks cb;
    cb.events = [&](const std::vector<engine::WindowEvent>&) {
        GameController* gc = GameController::instance.get();
        if (!gc) return;
        if (!launches.active())
            launches = gc->OnStateChange.subscribe([&](GAMESTATE s) {
                // Screenshot times count from the first launch.
                if (s == GAMESTATE::SIMULATING && !launched) {
                    script.start = engine::Time::time();
                    launched = true;
                }
            });
        if (!chosen && gc->State() == GAMESTATE::PREGAME_READY) {
            // The first round is the one the command line chose; resets keep it.
            chosen = true;
            if (o.doll != gc->lastDollID) gc->createDoll(o.doll);
            gc->createVehicle(o.vehicle);
            gc->createKit(o.kit);
        }
        if (!autoHeld && gc->State() == GAMESTATE::PREGAME_READY) {
            if (LaunchControl* control = gc->scene().findObjectOfType<LaunchControl>()) {
                control->holdLaunch(o.autolaunch);
                autoHeld = true;
            }
        }
        if (app.input().keyDown(engine::KeyCode::Escape)) {
            if (gc->State() == GAMESTATE::PAUSE)
                gc->resumeGame();
            else
                gc->pauseGame();
        }
    };
    cb.afterFrame = [&] {
        if (launched) script.afterFrame(app);
        if (o.app.frames > 0 && ++frames >= o.app.frames) {
            if (!o.screenshot.empty()) app.requestScreenshot(o.screenshot);
            if (frames > o.app.frames) app.quit();
        }
    };
    const int code = app.runWindow(windowSettings(o), cb);
    GameController::debugKeySource = {};
    return code;
}

} // namespace

int runGame(int argc, char** argv) {
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options)) return *code;
    PlayerPersistentData::unlockAllFromCommandLine = options.unlockAll;
    if (options.app.headless) {
        // Headless means no window and no sound, whatever the machine has.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    engine::App app(options.app);
    registerGameComponents();
    registerMenuComponents();
    if (auto* host = dynamic_cast<engine::DesktopHost*>(engine::HostActivity::host()); host && options.app.host == "desktop")
        host->setPresenter(RewardBreak::present);

    if (options.gallery || options.renderTest) return runReviewScreen(app, options);
    if (!options.app.headless) return runWindowedGame(app, options);

    if (options.app.frames > 0) {
        // A bare run of the engine for a number of frames (smoke tests).
        app.runHeadless({}, options.app.frames);
        return 0;
    }
    std::string error;
    auto result = playHeadlessRound(app, options, error);
    if (!result) {
        std::fprintf(stderr, "crashdoll: %s\n", error.c_str());
        return engine::kUsageError;
    }
    std::cout << result->json.dump() << std::endl;
    return result->reachedPostgame ? 0 : 1;
}

} // namespace game
