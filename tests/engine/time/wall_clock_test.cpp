/*
 * Converts epoch seconds to text and back, in UTC and in local time, and replaces what
 * WallClock::now() reads. The replacement is static state, so a test that sets one also returns to
 * the system clock, through Time::reset() or useSystemClock(). Parsing yields an optional, which
 * keeps a bad text apart from every real time.
 */
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

using engine::WallClock;

TEST(WallClock, StoredTimesReadBackAndAnythingElseReadsAsNothing) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } known[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {1798174499, "2026-12-25T04:54:59Z"},
        {-1, "1969-12-31T23:59:59Z"},
    };
    for (const auto& k : known) {
        EXPECT_EQ(WallClock::format(k.seconds), k.text);
        EXPECT_EQ(WallClock::parse(k.text), k.seconds) << k.text;
    }
    // Near misses: no Z, a space for the T, a trailing space, 29 February in a common year, hour
    // 24, minute 60, and a sign or letter where a digit belongs.
    for (const char* bad : {"", "garbage", "2026-12-25T04:54:59", "2026-12-25 04:54:59Z",
                            "2026-12-25T04:54:59Z ", "2026-02-29T00:00:00Z", "2026-12-25T24:00:00Z",
                            "2026-12-25T23:60:00Z", "+026-12-25T04:54:59Z", "2026-12-25T04:54:5xZ"})
        EXPECT_FALSE(WallClock::parse(bad).has_value()) << bad;
}

TEST(WallClock, ASetSourceStandsInForTheSystemClockUntilTheTimeIsReset) {
    const std::int64_t system = WallClock::now();
    EXPECT_GT(system, 1'700'000'000); // a real date, not zero
    WallClock::setSource([] { return std::int64_t{42}; });
    EXPECT_EQ(WallClock::now(), 42);
    engine::Time::reset();
    EXPECT_GE(WallClock::now(), system);
}

TEST(WallClock, LocalTimesReadAsTheDateTheyNameAndAStartedClockRunsOn) {
    const std::optional<std::int64_t> t = WallClock::parseLocal("2025-01-09T23:59:30");
    ASSERT_TRUE(t);
    EXPECT_EQ(WallClock::localDate(*t), (WallClock::LocalDate{2025, 1, 9}));
    // 23:59:30 plus 60 seconds is 00:00:30, past midnight and so the next day.
    EXPECT_EQ(WallClock::localDate(*t + 60), (WallClock::LocalDate{2025, 1, 10}));
    for (const char* bad : {"", "2025-01-09", "2025-02-30T10:00:00", "2025-01-09T24:00:00",
                            "2025-01-09 10:00:00", "2025-01-09T10:00:00Z"})
        EXPECT_FALSE(WallClock::parseLocal(bad)) << bad;

    WallClock::startAt(*t);
    const std::int64_t started = WallClock::now();
    EXPECT_GE(started, *t);
    // The clock runs on from the given time, so a slow machine may see a second or two pass.
    EXPECT_LE(started, *t + 2);
    WallClock::useSystemClock();
}
