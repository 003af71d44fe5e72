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

    // Advances the real clock by realDelta seconds and runs one frame (drawn unless told not to).
    void runFrame(double realDelta, bool draw = true);
    int stepsLastFrame() const { return stepsLastFrame_; }

    // Headless runs advance the real clock by this much per frame, whatever the CPU does.
    static constexpr double kVirtualFrame = 1.0 / 60.0;

private:
    SceneManager& scenes_;
    Hooks hooks_;
    int stepsLastFrame_ = 0;
};

// A window's frames run on fixed ticks of kVirtualFrame, paced to the real clock: a frame's game
// code then sees the same frame lengths as a headless run, so a round plays the same in both
// however fast the screen is. A slow screen runs several ticks before it draws (up to
// kMaxTicks; past that the game slows rather than falling ever further behind).
class TickPacer {
public:
    static constexpr int kMaxTicks = 4;

    // Takes realDelta seconds of real time and says how many ticks are due now.
    int advance(double realDelta);
    // Seconds until the next tick is due (0 when one is due now).
    double untilNext() const;

private:
    // The first tick runs at once.
    double owed_ = FrameLoop::kVirtualFrame;
};

} // namespace engine
