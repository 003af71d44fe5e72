/*
 * Checks the daily reward from its stored text to its payout. A record holds the last collected
 * date and its index in the six-day cycle; comparing that date with today yields the next index or
 * no offer. The store tests run this rule through checkDaily and collectDaily on an in-memory
 * store, with the process-wide clock replaced, so each sets the day before calling them.
 */
#include "game/rewards/daily_reward.h"

#include "engine/content/content_error.h"
#include "engine/store/settings_store.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using engine::WallClock;
using LocalDate = WallClock::LocalDate;

// The shipped table must equal these amounts, so a change to it needs the same change here. Valid
// indices are 0 to 5.
const DailyRewards kCoins{100, 200, 300, 500, 800, 1500};

// Sets the one clock to noon, local time, of the given day.
void setToday(int y, int m, int d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT12:00:00", y, m, d);
    // The result is dereferenced unchecked, so callers must pass a real date.
    const std::int64_t t = *WallClock::parseLocal(text);
    // The time is captured by value: the source stays valid after this function returns, and the
    // clock stands still until the next setToday.
    WallClock::setSource([t] { return t; });
}

struct DailyRewardTest : ::testing::Test {
    engine::SettingsStore store = engine::SettingsStore::openInMemory();
    // The clock source is shared by the whole process; left in place, it would give later tests a
    // frozen day.
    void TearDown() override { WallClock::useSystemClock(); }
};

TEST(DailyRecord, ReadsOnlyFourPlainIntegersNamingARealDayAndIndex) {
    const std::optional<DailyRecord> r = parseDailyRecord("2017:12:20:-1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->date, (LocalDate{2017, 12, 20}));
    EXPECT_EQ(r->index, -1);
    // Month and day are written without padding, which the reader depends on: it refuses "03" as a
    // month.
    EXPECT_EQ(formatDailyRecord({{2025, 1, 9}, 2}), "2025:1:9:2");
    EXPECT_EQ(formatDailyRecord(*parseDailyRecord("2024:3:5:0")), "2024:3:5:0");
    // Numbers must be range-checked before they are narrowed: 2054 cut to eight bits would pass as
    // day 6, and 67536 cut to sixteen bits as the year 2000.
    for (const char* bad : {"", "2024:3:5", "2024:3:5:0:1", "2024:03:5:0", "2024:3:5:x", "2024:2:30:0",
                            "2024:3:5:6", "2024:3:5:-2", "2024::5:0", "2024:3:5:0:", " 2024:3:5:0",
                            "-0:3:5:0", "99999999999:1:1:0", "1:2:2054:2", "2024:269:5:0", "67536:3:5:0"})
        EXPECT_FALSE(parseDailyRecord(bad)) << bad;
}

TEST(DailyRecord, TheCycleAdvancesPerCollectedDayNotPerCalendarDay) {
    struct Case {
        DailyRecord last;
        LocalDate today;
        std::optional<int> offer;
    };
    const Case cases[] = {
        {{{2017, 12, 20}, -1}, {2025, 1, 9}, 0},          // the default record: day 0
        {{{2025, 1, 8}, 1}, {2025, 1, 9}, 2},             // the next day
        {{{2025, 1, 8}, 5}, {2025, 1, 9}, 0},             // index 5 wraps to 0
        {{{2025, 1, 1}, 2}, {2025, 1, 9}, 3},             // skipped days change nothing
        {{{2024, 12, 31}, 3}, {2025, 1, 1}, 4},           // across a year
        {{{2025, 1, 9}, 2}, {2025, 1, 9}, std::nullopt},  // collected today
        {{{2025, 1, 12}, 2}, {2025, 1, 9}, std::nullopt}, // the clock set back
    };
    // An offer needs a last date strictly before today. It is then the index plus one, so -1 gives
    // 0, and 5 goes back to 0.
    for (const Case& c : cases) EXPECT_EQ(dailyOffer(c.last, c.today), c.offer) << formatDailyRecord(c.last);
}

TEST_F(DailyRewardTest, CollectingPaysTheDayStoresTheRecordAndOffersNothingMoreThatDay) {
    store.setString(kDailyRewardKey, "2025:1:8:1");
    store.setInt("Coin", 50);
    setToday(2025, 1, 9);
    EXPECT_EQ(checkDaily(store), 2);
    const std::optional<DailyCollect> paid = collectDaily(store, kCoins);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->index, 2);
    // The day's 300 coins are added to the 50 already there, giving 350.
    EXPECT_EQ(store.getInt("Coin"), 50 + kCoins[2]);
    EXPECT_EQ(store.getString(kDailyRewardKey), "2025:1:9:2");
    EXPECT_EQ(checkDaily(store), std::nullopt);
    EXPECT_FALSE(collectDaily(store, kCoins)); // a second press pays nothing
    // Nor does a doubled collection whose break ended after the plain one was taken.
    EXPECT_FALSE(collectDaily(store, kCoins, 2));
    EXPECT_EQ(store.getInt("Coin"), 50 + kCoins[2]);
}

TEST_F(DailyRewardTest, TheDoubledCollectionPaysTwiceTheDayOnceAndStoresTheSameRecord) {
    store.setString(kDailyRewardKey, "2025:1:8:5");
    setToday(2025, 1, 9);
    const std::optional<DailyCollect> paid = collectDaily(store, kCoins, 2);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->index, 0);
    // Index 5 wraps to 0, so the pay is 2 * 100 = 200. The returned coins already include the
    // factor, while the stored record below shows no trace of it.
    EXPECT_EQ(paid->coins, 2 * kCoins[0]);
    EXPECT_EQ(store.getInt("Coin"), 2 * kCoins[0]);
    EXPECT_EQ(store.getString(kDailyRewardKey), "2025:1:9:0");
    EXPECT_FALSE(collectDaily(store, kCoins));
}

TEST(DailyRewardTable, TheShippedTableReadsAndBrokenOnesAreRefused) {
    EXPECT_EQ(loadDailyRewards(), kCoins);
    // In turn: five amounts, a zero, a fraction, text in place of the list, an unknown extra key
    // and a missing list.
    for (const char* bad :
         {R"({"coins": [100, 200, 300, 500, 800]})", R"({"coins": [0, 200, 300, 500, 800, 1500]})",
          R"({"coins": [100, 2.5, 300, 500, 800, 1500]})", R"({"coins": "100"})",
          R"({"coins": [100, 200, 300, 500, 800, 1500], "coin": 1})", "{}"})
        EXPECT_THROW(readDailyRewards(nlohmann::json::parse(bad)), engine::ContentError) << bad;
}

TEST_F(DailyRewardTest, TheDaysFreeSpinComesOnceHoweverOftenTheMenuLoads) {
    store.setInt("RewardedLevelPlayToday", 3);
    setToday(2025, 1, 9);
    // checkDaily also writes: its first call on a new day adds a spin and zeroes the play counter.
    // The second call returns the same offer but must not add another spin.
    EXPECT_EQ(checkDaily(store), 0);
    EXPECT_EQ(checkDaily(store), 0);
    EXPECT_EQ(store.getInt("Spin"), 1);
    EXPECT_EQ(store.getInt("RewardedLevelPlayToday"), 0);
    // Not collected: the next day offers the same index, with that day's spin.
    setToday(2025, 1, 10);
    EXPECT_EQ(checkDaily(store), 0);
    EXPECT_EQ(store.getInt("Spin"), 2);
    ASSERT_TRUE(collectDaily(store, kCoins));
    setToday(2025, 1, 11);
    // The index moves to 1 only because the day before was collected; the spin comes either way.
    EXPECT_EQ(checkDaily(store), 1);
    EXPECT_EQ(store.getInt("Spin"), 3);
}

TEST_F(DailyRewardTest, AnUnreadableRecordCountsAsLongAgoAndIsReplacedByTheNextCollect) {
    store.setString(kDailyRewardKey, "garbage:::");
    setToday(2025, 1, 9);
    // Bad text is treated like the default record, so the cycle restarts at index 0 instead of
    // failing.
    EXPECT_EQ(checkDaily(store), 0);
    ASSERT_TRUE(collectDaily(store, kCoins));
    EXPECT_EQ(store.getString(kDailyRewardKey), "2025:1:9:0");
}

} // namespace
} // namespace game
