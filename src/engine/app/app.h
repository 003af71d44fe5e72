#pragma once

#include "engine/app/options.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/window.h"
#include "engine/time/frame_loop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class OffscreenCanvas;

// What the game adds to each frame of a windowed run.
struct FrameCallbacks {
    // After the frame's input has been read (and the interface has taken its share of it).
    std::function<void(const std::vector<WindowEvent>&)> events;
    // Drawn over the world and the interface.
    std::function<void(Canvas&)> drawOverlay;
    // Between two frames, before the next one starts (the place to load a scene or act as a
    // script acts in a headless run).
    std::function<void()> beforeFrame;
    // After the frame (scripted runs: screenshots, timed actions).
    std::function<void()> afterFrame;
};

// The running program: scenes, the frame loop, the settings store and (in a window) drawing,
// sound and input.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppOptions& options() const { return options_; }
    SceneManager& scenes() { return scenes_; }
    FrameLoop& loop() { return loop_; }

    // Headless: runs frames on the virtual clock until `done` says so or the frame limit is hit.
    // Returns the number of frames run.
    int runHeadless(const std::function<bool()>& done, int maxFrames);

    // Runs the game in a window until it is closed or quit() is called. Returns the exit code
    // (1 when no window could be opened or a requested screenshot could not be saved).
    int runWindow(const WindowSettings& settings, const FrameCallbacks& callbacks);
    Window* window() { return window_.get(); }
    Input& input() { return input_; }

    // Saves the next drawn frame (in a window) or draws the current scene offscreen now (headless)
    // as PNG. Headless runs draw nothing else, so drawing costs nothing unless a picture is asked for.
    bool saveScreenshot(const std::string& path, const std::function<void(Canvas&)>& overlay = {});
    void requestScreenshot(const std::string& path) { pendingShots_.push_back(path); }

    // Milliseconds since the program's statics were made (start-up timing lines).
    static double msSinceStart();

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void openStore();
    void openSound();
    void installHost();

    AppOptions options_;
    SceneManager scenes_;
    FrameLoop loop_;
    bool quitRequested_ = false;
    Input input_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<OffscreenCanvas> offscreen_;
    std::vector<std::string> pendingShots_;
    bool screenshotFailed_ = false;
    bool presentedOnce_ = false;
};

} // namespace engine
