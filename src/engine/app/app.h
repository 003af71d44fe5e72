#pragma once

#include "engine/app/options.h"
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"

#include <functional>
#include <memory>

namespace engine {

// The running program: the scene, the frame loop and (later) the window, sound and store.
class App {
public:
    explicit App(AppOptions options);
    ~App();

    const AppOptions& options() const { return options_; }
    SceneManager& scenes() { return scenes_; }
    FrameLoop& loop() { return loop_; }

    // Headless: runs frames on the virtual clock until `done` says so or the frame limit is hit.
    // Returns the number of frames run.
    int runHeadless(const std::function<bool()>& done, int maxFrames);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    AppOptions options_;
    SceneManager scenes_;
    FrameLoop loop_;
    bool quitRequested_ = false;
};

} // namespace engine
