#include "game/rewards/online_bonus.h"

#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::WallClock;

TEST(OnlineBonus, ComesDueAfterFiveMinutesOfTheWallClock) {
    std::int64_t now = 1'000'000;
    WallClock::setSource([&now] { return now; });
    OnlineBonusController bonus;
    EXPECT_EQ(bonus.GetTimeLeft(), 300);
    EXPECT_FALSE(bonus.canGetReward());
    EXPECT_EQ(bonus.nextReward, 1000);
    // The game's time scale and pause never reach this clock: only real seconds count.
    now += 299;
    EXPECT_EQ(bonus.GetTimeLeft(), 1);
    EXPECT_FALSE(bonus.canGetReward());
    now += 1;
    EXPECT_EQ(bonus.GetTimeLeft(), 0);
    EXPECT_TRUE(bonus.canGetReward());
    now += 10'000;
    EXPECT_EQ(bonus.GetTimeLeft(), 0);
    for (int i = 0; i < 200; ++i) {
        bonus.CreateNewReward();
        EXPECT_GE(bonus.nextReward, 1000);
        EXPECT_LT(bonus.nextReward, 5000);
    }
    EXPECT_EQ(bonus.GetTimeLeft(), 300);
    now -= 50; // a clock set back never shows more than one interval
    EXPECT_EQ(bonus.GetTimeLeft(), 300);
    WallClock::useSystemClock();
}

TEST(OnlineBonus, CountdownShowsMinutesAndSecondsAsTwoDigits) {
    EXPECT_EQ(formatCountdown(400), "06:40");
    EXPECT_EQ(formatCountdown(59), "00:59");
    EXPECT_EQ(formatCountdown(300), "05:00");
    EXPECT_EQ(formatCountdown(0), "00:00");
    EXPECT_EQ(formatCountdown(-3), "00:00");
}

} // namespace
} // namespace game
