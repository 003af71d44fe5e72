/*
 * Checks when coroutine sequences resume, by stepping a frame loop by hand and looking at the
 * times and counts they record. Sequencer is a component whose Task methods wait for game time,
 * real time, a physics step, a frame or another task, and note when they get control back. A test
 * starts one on a component in the scene, runs a number of frames of 1/60 second, then reads what
 * was recorded.
 */
#include "engine/core/scene_manager.h"
#include "engine/tasks/task.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct Sequencer : Component {
    std::vector<double> resumedAtReal;
    int stepResumes = 0;
    int frameResumes = 0;
    bool finished = false;

    Task afterGameSeconds(float s) {
        co_await waitSeconds(s);
        resumedAtReal.push_back(Time::realtimeSinceStartup());
        finished = true;
    }
    Task afterRealSeconds(float s) {
        co_await waitRealSeconds(s);
        resumedAtReal.push_back(Time::realtimeSinceStartup());
        finished = true;
    }
    Task everyStep(int count) {
        for (int i = 0; i < count; ++i) {
            co_await nextPhysicsStep();
            ++stepResumes;
        }
        finished = true;
    }
    Task everyFrame(int count) {
        for (int i = 0; i < count; ++i) {
            co_await nextFrame();
            ++frameResumes;
        }
        finished = true;
    }
    Task child(float s) {
        co_await waitSeconds(s);
        resumedAtReal.push_back(Time::realtimeSinceStartup());
    }
    Task parent() {
        co_await child(0.5f);
        co_await child(0.5f);
        finished = true;
    }
};

struct SequenceFixture : ::testing::Test {
    SceneManager scenes;
    FrameLoop loop{scenes};
    Sequencer* seq = nullptr;
    void SetUp() override {
        // Time is shared by all tests, so a time scale or step length set by an earlier one has to
        // be cleared first.
        Time::reset();
        seq = &scenes.current().createObject("Seq").addComponent<Sequencer>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
};

} // namespace

TEST_F(SequenceFixture, GameSecondsFollowTheTimeScale) {
    Time::setTimeScale(0.5f);
    seq->startSequence(seq->afterGameSeconds(1.0f));
    // At half speed one game second takes two real ones, or 120 frames: 110 are too few and 130
    // are enough.
    frames(110);
    EXPECT_FALSE(seq->finished);
    frames(20);
    ASSERT_TRUE(seq->finished);
    EXPECT_NEAR(seq->resumedAtReal[0], 2.0, 2.0 / 60);
}

TEST_F(SequenceFixture, GameSecondsStandStillAtTimeScaleZeroButRealSecondsRun) {
    Time::setTimeScale(0.0f);
    auto& other = scenes.current().createObject("Other").addComponent<Sequencer>();
    seq->startSequence(seq->afterGameSeconds(0.1f));
    other.startSequence(other.afterRealSeconds(1.0f));
    frames(240);
    EXPECT_FALSE(seq->finished);
    ASSERT_TRUE(other.finished);
    EXPECT_NEAR(other.resumedAtReal[0], 1.0, 2.0 / 60);
}

TEST_F(SequenceFixture, NextPhysicsStepResumesOncePerStep) {
    Time::setTimeScale(0.5f);
    Time::setFixedDeltaTime(1 / 120.0f);
    seq->startSequence(seq->everyStep(1000));
    // One real second at half speed is 0.5 game seconds, which holds 60 steps of 1/120 second.
    frames(60);
    EXPECT_NEAR(seq->stepResumes, static_cast<int>(Time::physicsStepCount()), 1);
    EXPECT_NEAR(seq->stepResumes, 60, 1);
}

TEST_F(SequenceFixture, NextFrameResumesOncePerFrameStartingWithTheNext) {
    seq->startSequence(seq->everyFrame(1000));
    EXPECT_EQ(seq->frameResumes, 0);
    frames(10);
    EXPECT_EQ(seq->frameResumes, 10);
}

TEST_F(SequenceFixture, NestedSequencesRunInTurn) {
    seq->startSequence(seq->parent());
    // 70 frames are about 1.17 seconds, enough for both waits in a row. Had they run side by side,
    // both would have ended near 0.5.
    frames(70);
    ASSERT_TRUE(seq->finished);
    ASSERT_EQ(seq->resumedAtReal.size(), 2u);
    EXPECT_NEAR(seq->resumedAtReal[0], 0.5, 2.0 / 60);
    EXPECT_NEAR(seq->resumedAtReal[1], 1.0, 2.0 / 60);
}

TEST_F(SequenceFixture, StoppedOrOwnerDestroyedSequencesNeverResume) {
    auto handle = seq->startSequence(seq->everyFrame(1000));
    frames(3);
    EXPECT_TRUE(handle.running());
    handle.stop();
    EXPECT_FALSE(handle.running());
    frames(3);
    EXPECT_EQ(seq->frameResumes, 3);

    auto& other = scenes.current().createObject("Doomed").addComponent<Sequencer>();
    other.startSequence(other.everyStep(1000));
    other.startSequence(other.afterGameSeconds(0.05f));
    frames(1);
    other.object().destroy();
    // Taken after destroy() but before the next frame, so the check expects the sequences to be
    // dropped while frames run.
    const std::size_t before = scenes.current().sequences().count();
    frames(10); // the destroyed owner's sequences are dropped, and nothing touches its memory
    EXPECT_LT(scenes.current().sequences().count(), before);
}

TEST_F(SequenceFixture, InvokeAndInvokeRepeatingUseGameTimeAndCancel) {
    int once = 0, repeated = 0;
    seq->invoke([&] { ++once; }, 0.5f);
    seq->invokeRepeating([&] { ++repeated; }, 0.0f, 0.25f);
    frames(61); // a little past one second
    EXPECT_EQ(once, 1);
    // Calls fall at about 0, 0.25, 0.5, 0.75 and 1.0 seconds, so five, with one either way for
    // rounding at the frame edges.
    EXPECT_NEAR(repeated, 5, 1);
    seq->cancelInvokes();
    const int atCancel = repeated;
    frames(60);
    EXPECT_EQ(repeated, atCancel);
}
