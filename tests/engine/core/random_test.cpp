/*
 * Checks that equal seeds give equal sequences, that different seeds part, and that drawn numbers
 * stay in their range.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(0, 10);
        EXPECT_EQ(x, b.range(0, 10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        const float f = c.range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        const std::uint32_t fromA = a.next();
        EXPECT_EQ(fromA, b.next());
        differs = differs || fromA != c.next();
    }
    EXPECT_TRUE(differs);
    // An empty or reversed range returns its first argument: both 5 to 5 and 5 to 2 give 5.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
}
