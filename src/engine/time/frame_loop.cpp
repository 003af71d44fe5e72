#include "engine/time/frame_loop.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {

int TickPacer::advance(double realDelta) {
    owed_ += std::max(0.0, realDelta);
    // A hair of tolerance: sixty ticks of 1/60 s add up to a hair under one second in doubles.
    int due = static_cast<int>((owed_ + 1e-9) / FrameLoop::kVirtualFrame);
    if (due > kMaxTicks) {
        owed_ = kMaxTicks * FrameLoop::kVirtualFrame;
        due = kMaxTicks;
    }
    owed_ = std::max(0.0, owed_ - due * FrameLoop::kVirtualFrame);
    return due;
}

double TickPacer::untilNext() const { return std::max(0.0, FrameLoop::kVirtualFrame - owed_); }

void FrameLoop::runFrame(double realDelta, bool draw) {
    Time::State& t = Time::s();
    realDelta = std::max(0.0, realDelta);
    ++t.frameCount;
    t.realtime += realDelta;
    t.unscaledDeltaTime = static_cast<float>(std::min(realDelta, static_cast<double>(t.maximumDeltaTime)));
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.accumulator += t.deltaTime;

    if (hooks_.input) hooks_.input();

    stepsLastFrame_ = 0;
    // The step may change inside the loop (slow motion halves it); read it every time. The small
    // tolerance keeps 0.5 × 1/60 from losing a step to rounding.
    while (t.accumulator + 1e-9 >= t.fixedDeltaTime) {
        const float dt = t.fixedDeltaTime;
        t.accumulator -= dt;
        t.fixedTime += dt;
        ++t.stepCount;
        t.inFixedStep = true;
        scenes_.current().fixedStep(dt);
        t.inFixedStep = false;
        ++stepsLastFrame_;
    }

    scenes_.current().update();
    if (draw && hooks_.draw) hooks_.draw();
    scenes_.current().endFrame();
    scenes_.applyPending();
}

} // namespace engine
