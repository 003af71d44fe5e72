#pragma once

#include <cstdint>

namespace engine {

class FrameLoop;

// The game's clocks. Game time is scaled by the time scale; real time is not. Values are sampled
// once per frame by the frame loop, so everything in one frame sees the same now.
class Time {
public:
    static float timeScale() { return s().timeScale; }
    static void setTimeScale(float scale);
    static float fixedDeltaTime() { return s().fixedDeltaTime; }
    static void setFixedDeltaTime(float dt);
    // Scaled seconds of this frame (capped); inside a physics step, the step's length.
    static float deltaTime() { return s().inFixedStep ? s().fixedDeltaTime : s().deltaTime; }
    static float unscaledDeltaTime() { return s().unscaledDeltaTime; }
    static float maximumDeltaTime() { return s().maximumDeltaTime; }
    static void setMaximumDeltaTime(float dt) { s().maximumDeltaTime = dt; }
    // Scaled seconds since start (inside a physics step: the step's time).
    static double time() { return s().inFixedStep ? s().fixedTime : s().time; }
    static double fixedTime() { return s().fixedTime; }
    static double realtimeSinceStartup() { return s().realtime; }
    static std::uint64_t frameCount() { return s().frameCount; }
    static std::uint64_t physicsStepCount() { return s().stepCount; }
    static bool inFixedStep() { return s().inFixedStep; }

    // Drops the part of a step the clock has run up and not yet stepped, so the next physics step
    // falls on the same frame wherever a round starts.
    static void clearStepDebt() { s().accumulator = 0.0; }

    // Back to the values of a fresh start (tests, a second game in one process), the calendar clock
    // (WallClock) included.
    static void reset();

private:
    friend class FrameLoop;
    struct State {
        float timeScale = 1.0f;
        float fixedDeltaTime = 1.0f / 60.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double time = 0.0;
        double fixedTime = 0.0;
        double realtime = 0.0;
        double accumulator = 0.0;
        std::uint64_t frameCount = 0;
        std::uint64_t stepCount = 0;
        bool inFixedStep = false;
    };
    static State& s();
};

} // namespace engine
