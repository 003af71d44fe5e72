#include "engine/app/app.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/host_activity.h"
#include "engine/physics/physics_components.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/window_input.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {
// Taken while the program's statics are made, just after the libraries are loaded: start-up is
// measured from here to the first picture on screen.
const auto gProcessStart = std::chrono::steady_clock::now();
} // namespace

double App::msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProcessStart)
        .count();
}

App::App(AppOptions options) : options_(std::move(options)), loop_(scenes_) {
    Log::setLevel(options_.verbose ? LogLevel::Debug : LogLevel::Warning);
    Time::reset();
    Random::setSeed(options_.seed);
    scenes_.setFallbackBuilder(makeContentSceneBuilder);
    Input::setCurrent(&input_);
    registerPhysicsComponents();
    registerRenderComponents();
    registerUiComponents();
    registerAudioComponents();
    openStore();
    openSound();
    installHost();
}

App::~App() {
    // Scenes go before the store and the sound device: components may still write their last values
    // or stop their sounds while being destroyed.
    scenes_.current().clear();
    window_.reset();
    AudioDevice::close();
    if (Input::current() == &input_) Input::setCurrent(nullptr);
    HostActivity::setHost(nullptr);
}

void App::openStore() {
    // A headless run never touches the player's saves unless a data folder is named.
    if (options_.headless && options_.dataDir.empty()) {
        Settings::useInMemory();
        return;
    }
    const auto path = SettingsStore::defaultPath(options_.dataDir);
    if (path.empty()) {
        Log::error("no home folder to keep the progress in; this session's progress will not be saved");
        Settings::useInMemory();
        return;
    }
    Settings::install(SettingsStore::openFile(path));
}

void App::installHost() {
    const auto mode = options_.host == "instant" ? DesktopHost::Mode::Instant
                      : options_.host == "none"  ? DesktopHost::Mode::None
                                                 : DesktopHost::Mode::Desktop;
    HostActivity::setHost(std::make_unique<DesktopHost>(mode, loadPlacements()));
}

void App::openSound() {
    if (options_.headless)
        AudioDevice::openHeadlessOnFirstUse();
    else
        AudioDevice::open();
}

int App::runHeadless(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (!quitRequested_ && frames < maxFrames && !(done && done())) {
        loop_.runFrame(FrameLoop::kVirtualFrame);
        HostActivity::update(static_cast<float>(FrameLoop::kVirtualFrame));
        ++frames;
    }
    return frames;
}

bool App::saveScreenshot(const std::string& path, const std::function<void(Canvas&)>& overlay) {
    if (window_) {
        requestScreenshot(path);
        return true;
    }
    if (!offscreen_) offscreen_ = std::make_unique<OffscreenCanvas>(1280, 720);
    drawScene(scenes_.current(), *offscreen_);
    scenes_.current().system<UiSystem>().draw(*offscreen_);
    if (overlay) overlay(*offscreen_);
    return offscreen_->savePng(path);
}

int App::runWindow(const WindowSettings& settings, const FrameCallbacks& callbacks) {
    try {
        window_ = std::make_unique<Window>(settings);
    } catch (const std::exception& e) {
        Log::error("no window could be opened: {}", e.what());
        return 1;
    }
    Log::info("drawing with {} ({}), window open {:.1f} ms after start", window_->rendererName(),
              window_->accelerated() ? "GPU" : "software", msSinceStart());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const std::vector<WindowEvent>* frameEvents = nullptr;
    loop_.setHooks({
        [&] {
            if (!frameEvents) return;
            feedWindowEvents(input_, *frameEvents);
            scenes_.current().system<UiSystem>().processInput(input_);
            if (callbacks.events) callbacks.events(*frameEvents);
        },
        [&] {
            Canvas& canvas = window_->canvas();
            drawScene(scenes_.current(), canvas);
            scenes_.current().system<UiSystem>().draw(canvas);
            if (callbacks.drawOverlay) callbacks.drawOverlay(canvas);
            for (const auto& path : pendingShots_)
                if (!canvas.savePng(path)) {
                    Log::error("the screenshot {} could not be written", path);
                    screenshotFailed_ = true;
                }
            pendingShots_.clear();
        },
    });

    static const std::vector<WindowEvent> kNoEvents;
    TickPacer pacer;
    while (!quitRequested_) {
        // Waits for the next tick rather than spinning: a tick's game code is the same whatever
        // the screen's rate.
        if (const double wait = pacer.untilNext(); wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        const std::vector<WindowEvent>& polled = window_->pollEvents();
        if (window_->closeRequested()) break;
        const auto now = Clock::now();
        if (window_->minimized()) {
            // Nothing is visible: the game clock stands still until the window comes back.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const int ticks = pacer.advance(dt);
        for (int i = 0; i < ticks && !quitRequested_; ++i) {
            // The window's input goes to the first tick; only the last one is drawn.
            frameEvents = i == 0 ? &polled : &kNoEvents;
            if (callbacks.beforeFrame) callbacks.beforeFrame();
            loop_.runFrame(FrameLoop::kVirtualFrame, i + 1 == ticks);
            HostActivity::update(static_cast<float>(FrameLoop::kVirtualFrame));
        }
        if (ticks == 0) continue;
        window_->present();
        if (!presentedOnce_) {
            presentedOnce_ = true;
            Log::info("first frame on screen {:.1f} ms after start", msSinceStart());
        }
        if (callbacks.afterFrame) callbacks.afterFrame();
        // A long frame (a scene built at once) is not made up for.
        if (std::chrono::duration<double>(Clock::now() - now).count() > 0.25) last = Clock::now();
    }
    loop_.setHooks({});
    // A picture that was asked for and not saved fails the run, as a headless one does.
    for (const auto& path : pendingShots_) {
        Log::error("the screenshot {} was never taken: the window closed first", path);
        screenshotFailed_ = true;
    }
    pendingShots_.clear();
    return screenshotFailed_ ? 1 : 0;
}

} // namespace engine
