/*
 * Plays two whole headless rounds on one save directory and compares their JSON reports, to show
 * that the mission count and the achievement progress carry over from the first to the second.
 */
#include "game/headless_round_fixture.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Seed, level, vehicle and power are fixed, so that both rounds score the same; the check for
// twice the first total rests on this.
nlohmann::json playRound(const std::string& dataDir) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.dataDir = dataDir;
    o.app.seed = 3;
    o.level = 0;
    o.vehicle = 4;
    o.power = 0.8f;
    return roundtest::playHeadless(o);
}

// The pointer leads into round, which must outlive it. An id that is not in the report gives null.
const nlohmann::json* achievement(const nlohmann::json& round, int id) {
    for (const auto& a : round["achievements"])
        if (a["id"] == id) return &a;
    return nullptr;
}

// What one round adds to the player's progress is still there for the next run on the same save.
TEST(ProgressAcrossRuns, AchievementProgressAndTheLevelsMissionCountCarryToTheNextRound) {
    testsupport::TempDir dir;
    const nlohmann::json first = playRound(dir.path().string());
    const nlohmann::json second = playRound(dir.path().string());
    const long long total = first["score"]["total"].get<long long>();
    // A round has to reach the mission's amount to count, so a weaker one would not bring the
    // counts to 1 and 2.
    ASSERT_GT(total, first["mission"]["amount"].get<long long>()) << "this check wants a counted round";

    EXPECT_EQ(first["mission"]["type"], "Score");
    EXPECT_EQ(first["mission"]["count"], 1);
    EXPECT_EQ(second["mission"]["count"], 2);
    EXPECT_EQ(second["mission"]["required"], 3);
    EXPECT_FALSE(second["mission"]["completed"].get<bool>());
    EXPECT_EQ(second["mission"]["text"], "Score 800 points 3 times (2/3)");

    ASSERT_EQ(second["achievements"].size(), 8u);
    const nlohmann::json* rounds1 = achievement(first, 0);
    const nlohmann::json* rounds2 = achievement(second, 0);
    const nlohmann::json* score2 = achievement(second, 1);
    const nlohmann::json* coins2 = achievement(second, 7);
    ASSERT_TRUE(rounds1 && rounds2 && score2 && coins2);
    EXPECT_EQ((*rounds1)["progress"], 1);
    EXPECT_EQ((*rounds2)["progress"], 2);
    EXPECT_EQ((*rounds2)["key"], "AchieDismount");
    EXPECT_EQ((*rounds2)["state"], 0);
    EXPECT_EQ((*score2)["progress"].get<long long>(), 2 * total);
    EXPECT_EQ((*coins2)["progress"], second["coins"]) << "every coin of the balance was earned in a round";
}

} // namespace
