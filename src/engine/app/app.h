#pragma once

#include "engine/app/options.h"
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"

#include <functional>
#include <memory>

namespace engine {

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

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void openStore();

    AppOptions options_;
    SceneManager scenes_;
    FrameLoop loop_;
    bool quitRequested_ = false;
};

} // namespace engine
