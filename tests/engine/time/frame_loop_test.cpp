/*
 * Drives a FrameLoop by hand, one runFrame() per made-up real duration, and counts the fixed and
 * per-frame updates that reach components in the current scene. The clock is static state shared
 * by all tests, so each run starts with Time::reset(). Scale and step are set after that and
 * before the first frame, or the reset would put them back.
 */
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct StepCounter : Component {
    int steps = 0;
    int frames = 0;
    void fixedUpdate() override { ++steps; }
    void update() override { ++frames; }
};
} // namespace

TEST(FrameLoopTest, PhysicsStepsFollowTheScaledClock) {
    struct Case {
        float scale;
        float step;
        int expectedSteps;
    };
    // Expected steps are scale × one second / step: half speed at 1/120 gives 0.5 × 120 = 60. A
    // scale of 0 stops the steps, though update() still runs 60 times.
    for (const Case c : {Case{1.0f, 1 / 60.0f, 60}, Case{0.5f, 1 / 120.0f, 60}, Case{0.5f, 1 / 60.0f, 30},
                         Case{0.0f, 1 / 60.0f, 0}, Case{1.0f, 1 / 120.0f, 120}}) {
        Time::reset();
        SceneManager scenes;
        FrameLoop loop(scenes);
        auto& counter = scenes.current().createObject("Counter").addComponent<StepCounter>();
        Time::setTimeScale(c.scale);
        Time::setFixedDeltaTime(c.step);
        for (int i = 0; i < 60; ++i) loop.runFrame(1.0 / 60.0); // one real second
        // One step of slack, because rounding in the summed times can hold the last step back.
        EXPECT_NEAR(counter.steps, c.expectedSteps, 1) << "scale " << c.scale << " step " << c.step;
        EXPECT_EQ(counter.frames, 60);
        EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
        EXPECT_NEAR(Time::time(), c.scale, 1e-5);
    }
}

TEST(FrameLoopTest, LongFramesAreCappedSoTheGameNeverSpirals) {
    Time::reset();
    SceneManager scenes;
    FrameLoop loop(scenes);
    auto& counter = scenes.current().createObject("Counter").addComponent<StepCounter>();
    loop.runFrame(5.0); // a stall of five seconds
    // At a step of 1/60, five seconds would otherwise owe 300 steps.
    EXPECT_LE(counter.steps, 21);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0, 1e-9);
}

TEST(FrameLoopTest, DeltaTimeInsideAStepIsTheStep) {
    Time::reset();
    SceneManager scenes;
    FrameLoop loop(scenes);
    struct Probe : Component {
        // -1 is no possible delta, so a hook that never ran fails the test.
        float seenFixed = -1, seenFrame = -1;
        void fixedUpdate() override { seenFixed = Time::deltaTime(); }
        void update() override { seenFrame = Time::deltaTime(); }
    };
    auto& probe = scenes.current().createObject("Probe").addComponent<Probe>();
    Time::setTimeScale(0.5f);
    Time::setFixedDeltaTime(1 / 120.0f);
    // Each frame brings 1/60 × 0.5 = 1/120 s of game time, exactly one step's worth.
    loop.runFrame(1 / 60.0);
    loop.runFrame(1 / 60.0);
    EXPECT_NEAR(probe.seenFixed, 1 / 120.0f, 1e-6);
    EXPECT_NEAR(probe.seenFrame, 1 / 120.0f, 1e-6);
}
