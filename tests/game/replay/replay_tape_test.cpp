#include "game/replay/replay_tape.h"

#include <gtest/gtest.h>

using game::ReplayTape;

namespace {

glm::quat turn(float radians) { return glm::angleAxis(radians, glm::vec3(0, 0, 1)); }

} // namespace

// Two snapshots, a body that was there in both and one that came in the second.
TEST(ReplayTapeTest, AMomentBetweenSnapshotsBlendsTheBodiesThatWereThere) {
    ReplayTape tape;
    tape.beginFrame(0.0, {0, 0, -10}, 8.0f);
    tape.addPose(0, {0, 0, 0}, turn(0.0f));
    tape.endFrame();
    tape.beginFrame(1.0, {4, 0, -10}, 12.0f);
    tape.addPose(0, {2, 4, 0}, turn(1.0f));
    tape.addPose(1, {9, 9, 0}, turn(0.0f));
    tape.endFrame();

    const auto m = tape.at(0.25);
    EXPECT_EQ(m.before, 0u);
    EXPECT_EQ(m.after, 1u);
    EXPECT_NEAR(m.blend, 0.25f, 1e-6f);
    const auto p = tape.pose(m, 0);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p->position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::angle(p->rotation), 0.25f, 1e-4f);
    // A body of the later snapshot only is shown where it first was.
    ASSERT_TRUE(tape.pose(m, 1));
    EXPECT_NEAR(tape.pose(m, 1)->position.x, 9.0f, 1e-6f);
    // One neither holds is not there at all.
    EXPECT_FALSE(tape.pose(m, 2));

    // Times outside the tape hold its ends.
    EXPECT_NEAR(tape.pose(tape.at(-5.0), 0)->position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tape.pose(tape.at(50.0), 0)->position.x, 2.0f, 1e-6f);
    EXPECT_EQ(tape.frameAt(0.999), 0u);
    EXPECT_EQ(tape.frameAt(1.0), 1u);
}

// A long round of many bodies stays inside the bound: the tape thins itself, keeps its first and
// last snapshots and stays in time order, and asks for fewer snapshots from then on.
TEST(ReplayTapeTest, ALongRoundStaysInsideTheMemoryBound) {
    const std::size_t bound = 256u << 10;
    ReplayTape tape(bound);
    std::size_t peak = 0;
    int step = 0;
    for (int i = 0; i < 20000; ++i) {
        if (i % tape.stride() != 0) continue;
        tape.beginFrame(i / 60.0, {0, 0, -10}, 8.0f);
        for (std::uint32_t b = 0; b < 40; ++b) tape.addPose(b, {float(i), float(b), 0}, turn(0.0f));
        // A blast's particles now and then, counted against the same bound.
        tape.addDots(std::vector<engine::ParticleDot>(static_cast<std::size_t>(i / 60 % 4) * 10,
                                                      {{float(i), 0.0f}, 0.5f, 0.0f, {}, {}}));
        tape.endFrame();
        peak = std::max(peak, tape.bytes());
        ++step;
    }
    EXPECT_LE(tape.bytes(), bound);
    EXPECT_GT(tape.stride(), 1);
    const auto& frames = tape.frames();
    ASSERT_GT(frames.size(), 10u);
    EXPECT_DOUBLE_EQ(frames.front().time, 0.0);
    EXPECT_NEAR(tape.duration(), 19999 / 60.0, 1.0);
    for (std::size_t i = 1; i < frames.size(); ++i) ASSERT_LT(frames[i - 1].time, frames[i].time);
    // Every kept snapshot still holds all its bodies, and its own particles after the thinning.
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::size_t count = 0;
        const engine::ParticleDot* dots = tape.dots(f, count);
        const auto pose = tape.pose(f, 0);
        ASSERT_TRUE(pose);
        const int i = static_cast<int>(pose->position.x);
        ASSERT_EQ(count, static_cast<std::size_t>(i / 60 % 4) * 10) << f;
        for (std::size_t d = 0; d < count; ++d) ASSERT_EQ(dots[d].position.x, pose->position.x) << f;
    }
    const auto last = tape.pose(frames.size() - 1, 39);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->position.y, 39.0f, 1e-6f);
    // Growing a vector may briefly hold the old and the new block, never more.
    EXPECT_LE(peak, 2 * bound + (64u << 10));
}

// Poses out of track order would break the lookups; they are dropped rather than kept.
TEST(ReplayTapeTest, PosesOutOfOrderAreDropped) {
    ReplayTape tape;
    tape.beginFrame(0.0, {}, 1.0f);
    tape.addPose(3, {3, 0, 0}, turn(0.0f));
    tape.addPose(1, {1, 0, 0}, turn(0.0f));
    tape.addPose(3, {4, 0, 0}, turn(0.0f));
    tape.endFrame();
    EXPECT_FALSE(tape.pose(0, 1));
    EXPECT_NEAR(tape.pose(0, 3)->position.x, 3.0f, 1e-6f);
}
