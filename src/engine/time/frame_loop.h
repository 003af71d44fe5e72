#pragma once

#include <functional>

namespace engine {

class SceneManager;

// Runs one frame at a time in the fixed order:
//   1. input events
//   2. each due physics step: fixedUpdate, physics step with its notifications, step sequences
//   3. update, frame and time sequences, lateUpdate
//   4. drawing (world, then UI)
//   5. deferred destruction, then a pending scene replacement
// The loop takes as many physics steps as the scaled clock has advanced.
class FrameLoop {
public:
    struct Hooks {
        std::function<void()> input;
        std::function<void()> draw;
    };

    explicit FrameLoop(SceneManager& scenes) : scenes_(scenes) {}
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Advances the real clock by realDelta seconds and runs one frame.
    void runFrame(double realDelta);
    int stepsLastFrame() const { return stepsLastFrame_; }

    // Headless runs advance the real clock by this much per frame, whatever the CPU does.
    static constexpr double kVirtualFrame = 1.0 / 60.0;

private:
    SceneManager& scenes_;
    Hooks hooks_;
    int stepsLastFrame_ = 0;
};

} // namespace engine
