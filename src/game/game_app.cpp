#include "game/game_app.h"

#include "engine/app/app.h"
#include "engine/app/clip_parade.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/host_activity.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_test_scene.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/gallery.h"
#include "game/ads/purchase_confirm.h"
#include "game/ads/reward_break.h"
#include "game/common/game_settings.h"
#include "game/common/settings_applier.h"
#include "game/content_check.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/headless_menu.h"
#include "game/headless_round.h"
#include "game/hud/ingame_ui_controller.h"
#include "game/lab_batch.h"
#include "game/menus/menu_components.h"
#include "game/menus/menu_ui_controller.h"
#include "game/presentation/ingame_camera.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/vehicle.h"
#include "game/replay/replay_code_field.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/round_script.h"
#include "game/round/game_controller.h"
#include "game/round/round_setup.h"
#include "game/sound_dump.h"
#include "game/systems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

namespace game {
namespace {

// --fullscreen and --windowed choose for this run; without them the stored option does.
engine::WindowSettings windowSettings(const GameOptions& o) {
    engine::WindowSettings ws;
    ws.fullscreen = o.app.fullscreen || (!o.app.windowed && GameSettings::read().fullscreen);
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

// Times the run never reached were asked for and not saved: say so, and fail the run.
bool neverTaken(const ScreenshotScript& script) {
    for (const auto& [t, path] : script.pending)
        engine::Log::error("the screenshot {} at {} s was never taken: the window closed first", path, t);
    return !script.pending.empty();
}

// Review screens (the gallery, the drawing test scene), in a window or headless.
int runReviewScreen(engine::App& app, const GameOptions& o) {
    const std::string shot =
        o.screenshot.empty() ? (o.gallery ? "gallery.png" : "render-test.png") : o.screenshot;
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
        // The last frame asks for the picture, and the frame after it draws it and ends the run.
        if (o.app.frames > 0 && ++frames >= o.app.frames) {
            if (frames == o.app.frames && !o.screenshot.empty()) app.requestScreenshot(o.screenshot);
            if (frames > o.app.frames) app.quit();
        }
    };
    const int code = app.runWindow(windowSettings(o), cb);
    return neverTaken(script) ? 1 : code;
}

// --no-launch: the chosen pose, framed close on the rider so a contact sheet shows how the doll
// sits. The follow camera is switched off; nothing launches. False (and a message) for a pose the
// vehicle's set does not have.
bool showPoseCloseUp(GameController& gc, const GameOptions& o, std::string& error) {
    Doll* doll = gc.currentDoll.get();
    if (!doll) {
        error = "the doll could not be built";
        return false;
    }
    DollAnima& anima = dollAnimaOf(*doll);
    const int size = anima.getMaxPose(doll->savedPrefix);
    if (o.pose >= size) {
        error = "the pose set \"" + doll->savedPrefix + "\" has " + std::to_string(size) + " poses (0 to " +
                std::to_string(size - 1) + "), not pose " + std::to_string(o.pose);
        return false;
    }
    doll->loadPose(doll->savedPrefix, o.pose);
    if (auto* follow = gc.scene().findObjectOfType<IngameCamera>()) follow->setEnabled(false);
    if (engine::Camera* cam = engine::Camera::main(gc.scene())) {
        const Vehicle* v = gc.currentVehicle.get();
        const glm::vec3 at = v ? v->transform().position() : doll->transform().position();
        // The frame fits the vehicle's colliders, so a long vehicle needs no case of its own: the view
        // is 16:9, and a margin keeps wheels and bumpers off the edge.
        float half = 6.5f;
        if (v)
            for (const engine::Collider* c : v->object().getComponentsInChildren<engine::Collider>()) {
                const engine::Bounds b = c->bounds();
                const float reach = std::max(std::abs(b.min().x - at.x), std::abs(b.max().x - at.x));
                half = std::max(half, (reach + 1.5f) * 9.0f / 16.0f);
            }
        cam->object().transform().setPosition({at.x, at.y + 0.3f, -10.0f});
        cam->orthographicSize = half;
    }
    return true;
}

// Headless --no-launch: build the round, pose, save the picture, print what was shown.
int runPosedRound(engine::App& app, const GameOptions& o) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) return 1;
    if (!data->chooseLevel(o.level)) {
        std::fprintf(stderr, "crashdoll: there is no level with id %d\n", o.level);
        return engine::kUsageError;
    }
    if (!getPrefab(data->dollPoolPrefab, o.doll) ||
        (o.vehicle != -1 && !getPrefab(data->vehiclePoolPrefab, o.vehicle)) ||
        (o.kit != -1 && !getPrefab(data->kitPoolPrefab, o.kit))) {
        std::fprintf(stderr, "crashdoll: there is no doll, vehicle or kit with that id (-1 is none)\n");
        return engine::kUsageError;
    }
    if (!app.scenes().loadScene("gameplay")) return 1;
    GameController* gc = GameController::instance.get();
    if (!gc) return 1;
    app.runHeadless([&] { return gc->State() == GAMESTATE::PREGAME_READY; }, 10);
    gc->createDoll(o.doll);
    gc->createVehicle(o.vehicle);
    gc->createKit(o.kit);
    app.runHeadless({}, 1);
    std::string error;
    if (!showPoseCloseUp(*gc, o, error)) {
        std::fprintf(stderr, "crashdoll: %s\n", error.c_str());
        return engine::kUsageError;
    }
    app.runHeadless({}, o.app.frames > 0 ? o.app.frames : 3);
    const std::string shot = o.screenshot.empty() ? "pose.png" : o.screenshot;
    const bool saved = app.saveScreenshot(shot);
    const Doll* d = gc->currentDoll.get();
    nlohmann::json out{{"level", o.level},
                       {"doll", o.doll},
                       {"vehicle", o.vehicle},
                       {"pose", d ? d->savedPrefix + std::to_string(d->currentPose) : ""},
                       {"screenshot", saved ? shot : ""}};
    std::cout << out.dump() << std::endl;
    return saved ? 0 : 1;
}

// The menu's code field hears typing, Backspace, Enter (play) and Ctrl+V (paste).
void feedCodeField(ReplayCodeField& field, const std::vector<engine::WindowEvent>& events) {
    for (const engine::WindowEvent& e : events) {
        if (e.type == engine::WindowEvent::Type::TextInput && field.focused()) field.typeText(e.text);
        if (e.type != engine::WindowEvent::Type::KeyDown) continue;
        const bool ctrl = (e.modifiers & engine::ModControl) != 0;
        if (ctrl && (e.keyName == "V" || e.keyName == "v"))
            field.PasteReplayCode();
        else if (field.focused() && e.key == engine::Key::Backspace)
            field.backspace();
        else if (field.focused() && e.key == engine::Key::Enter)
            field.PlayReplayCode();
    }
}

// A window starts in the menu unless the command line set up a round of its own.
bool startsInMenu(const GameOptions& o) {
    if (!o.menu.empty()) return true;
    return !o.levelChosen && o.autolaunch < 0.0f && !o.noLaunch && o.props.empty();
}

// The game in a window: the menu, or with --level the gameplay scene of the chosen level. The HUD's launch
// button (or Space) sweeps the power bar and launches on release, Esc pauses; D resets, E ejects, R uses the
// kit and S hides the interface. --autolaunch holds the HUD's launch by itself, for scripted runs.
int runWindowedGame(engine::App& app, const GameOptions& o) {
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) return 1;
    if (!data->chooseLevel(o.level)) {
        std::fprintf(stderr, "crashdoll: there is no level with id %d\n", o.level);
        return engine::kUsageError;
    }
    const char* unknown = !getPrefab(data->dollPoolPrefab, o.doll)                            ? "doll"
                          : o.vehicle != -1 && !getPrefab(data->vehiclePoolPrefab, o.vehicle) ? "vehicle"
                          : o.kit != -1 && !getPrefab(data->kitPoolPrefab, o.kit)             ? "kit"
                                                                                              : nullptr;
    if (unknown) {
        std::fprintf(stderr, "crashdoll: there is no %s with that id (-1 is none)\n", unknown);
        return engine::kUsageError;
    }
    // A player starts a new game each time: the showcase's ride and the rounds' chances differ from
    // one start to the next unless the command line fixed the seed.
    const std::uint64_t seed = o.seedChosen ? o.app.seed : std::random_device{}();
    if (!o.seedChosen) engine::Random::setSeed(seed);
    ReplayRecorder::runSeed = seed;
    const bool menuFirst = startsInMenu(o);
    MenuUIController::quitGame = [&app] { app.quit(); };
    data->loadLevelsList = o.menu == "levels";
    if (!app.scenes().loadScene(menuFirst ? "menu" : "gameplay")) return 1;
    bool panelOpened = !menuFirst || o.menu.empty() || o.menu == "main" || o.menu == "levels";

    // Every controller of the run reads the player's keys (and a pad's buttons) of this window, also
    // one built by a later load.
    const auto debugKeys = playerRoundKeys;
    if (GameController* gc = GameController::instance.get()) gc->debugKeySource = debugKeys;
    ScreenshotScript script{o.screenshotsAt, 0.0};
    bool launched = false;
    bool autoHeld = o.autolaunch < 0.0f;
    // A round reached from the menu plays what the player picks there.
    bool chosen = menuFirst;
    bool refused = false;
    // Every launch plays its round from a fresh scene, so that its code replays it. Each round has
    // its own chances; a run with --seed stays the same from start to end.
    std::uint64_t launchCount = 0;
    WindowRounds rounds(app, [&] {
        if (!o.seedChosen)
            return static_cast<std::uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
        engine::RandomGenerator from(seed + ++launchCount);
        return static_cast<std::uint64_t>(from.next()) << 32 | from.next();
    });
    if (o.replay) {
        // A share code's round launches at its own power, with no power bar to time.
        rounds.play(ReplayRecord{replayBuildId(), o.app.seed, o.level, o.doll, o.vehicle, o.kit, o.pose,
                                 o.power, o.props, o.replayInputs});
        autoHeld = true;
        chosen = true;
    }
    int frames = 0;
    engine::Subscription launches;
    engine::FrameCallbacks cb;
    ReplayCodeField::clipboard = [] { return engine::Window::clipboardText(); };
    cb.events = [&](const std::vector<engine::WindowEvent>& events) {
        if (!panelOpened) panelOpened = openMenuPanel(app.scenes().current(), o.menu);
        if (ReplayCodeField* field = app.scenes().current().findObjectOfType<ReplayCodeField>())
            feedCodeField(*field, events);
        GameController* gc = GameController::instance.get();
        if (!gc) return;
        if (!gc->debugKeySource) gc->debugKeySource = debugKeys;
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
            std::string propError;
            if (!placeProps(*gc, o.level, o.props, propError)) {
                std::fprintf(stderr, "crashdoll: %s\n", propError.c_str());
                refused = true;
                app.quit();
            }
            if (!o.noLaunch)
                for (int i = 0, n = poseSteps(*gc, o.pose); i < n; ++i) gc->nextPose();
            std::string error;
            if (o.noLaunch && !showPoseCloseUp(*gc, o, error)) {
                std::fprintf(stderr, "crashdoll: %s\n", error.c_str());
                app.quit();
            }
        }
        if (ReplayCodeField::pending && gc->State() == GAMESTATE::PREGAME_READY) {
            // A code pasted in the menu: its round, launched at its power, its inputs played.
            rounds.play(std::move(*ReplayCodeField::pending));
            ReplayCodeField::pending.reset();
            autoHeld = true;
        }
        if (!autoHeld && !o.noLaunch && gc->State() == GAMESTATE::PREGAME_READY) {
            if (IngameUIController* hud = gc->scene().findObjectOfType<IngameUIController>()) {
                hud->holdLaunch(o.autolaunch);
                autoHeld = true;
            }
        }
    };
    cb.beforeFrame = [&] { rounds.beforeFrame(); };
    cb.afterFrame = [&] {
        if (launched) script.afterFrame(app);
        // The last frame asks for the picture, and the frame after it draws it and ends the run.
        if (o.app.frames > 0 && ++frames >= o.app.frames) {
            if (frames == o.app.frames && !o.screenshot.empty()) app.requestScreenshot(o.screenshot);
            if (frames > o.app.frames) app.quit();
        }
    };
    // The option switches the window the moment it is stored; the run's own --fullscreen or
    // --windowed only chose how the window opened.
    setFullscreenSwitch([&app](bool on) {
        if (engine::Window* w = app.window()) w->setFullscreen(on);
    });
    const int code = app.runWindow(windowSettings(o), cb);
    setFullscreenSwitch({});
    MenuUIController::quitGame = {};
    if (refused) return engine::kUsageError;
    return neverTaken(script) ? 1 : code;
}

// $XDG_DATA_HOME/crashdoll/mods (a relative XDG_DATA_HOME is ignored, as the base-directory rules
// say), else ~/.local/share/crashdoll/mods; nothing when the folder is not there.
std::optional<std::filesystem::path> defaultModsFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        return std::nullopt;
    const auto dir = base / "crashdoll" / "mods";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    return dir;
}

} // namespace

int runGame(int argc, char** argv) {
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options)) return *code;
    if (options.contentReference) {
        registerGameComponents();
        std::cout << engine::contentReference();
        return 0;
    }
    if (!options.merge.empty()) return runMerge(options);
    // Player content: the folder the command line names; a window also loads the player's own
    // folder by itself, a headless run never does, so its results stay reproducible.
    if (!options.mods.empty())
        engine::Resources::setModsRoot(options.mods);
    else if (!options.app.headless && !options.checkContent && !options.batch)
        if (auto dir = defaultModsFolder()) engine::Resources::setModsRoot(*dir);
    if (options.checkContent) return runContentCheck(options.checkContentDir);
    if (!options.dumpSounds.empty()) return runDumpSounds(options.dumpSounds);
    // The lab itself plays nothing in a window; its workers are headless runs.
    if (options.batch) options.app.headless = true;
    if (options.app.headless) {
        // Headless means no window and no sound, whatever the machine has.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    engine::App app(options.app);
    // The app has reset the clocks; before anything reads the date (the daily reward, the online bonus,
    // the host's break limit) the run's own start goes in.
    if (options.now) engine::WallClock::startAt(*options.now);
    registerGameComponents();
    registerMenuComponents();
    installSettingsApplier();
    if (auto* host = dynamic_cast<engine::DesktopHost*>(engine::HostActivity::host());
        host && options.app.host == "desktop") {
        host->setPresenter(RewardBreak::present);
        // Headless, the run's own --buy-offer is the player's yes.
        if (!options.app.headless) host->setPurchasePresenter(PurchaseConfirm::present);
    }

    if (options.batch) return runBatch(app, options);
    if (options.gallery || options.renderTest) return runReviewScreen(app, options);
    if (!options.app.headless) return runWindowedGame(app, options);

    if (!options.menu.empty()) return runHeadlessMenu(app, options);
    if (options.noLaunch) return runPosedRound(app, options);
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
    return result->reachedPostgame && !result->screenshotFailed ? 0 : 1;
}

} // namespace game
