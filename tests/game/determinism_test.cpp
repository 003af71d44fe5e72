#include "game/headless_round_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string playRound(std::uint64_t seed, float power) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = seed;
    o.power = power;
    nlohmann::json round = roundtest::playHeadless(o);
    // The share code names the build that made it, so it changes with every commit; what it
    // replays is checked by the replay tests.
    round.erase("replayCode");
    return round.dump();
}

} // namespace

// The same seed plays the same round, to the last digit. If physics or content changes on purpose,
// print the new hash (the failure shows it) and set it here in the same commit, saying why.
TEST(DeterminismTest, AScriptedRoundPlaysTheSameEveryTime) {
    const std::string first = playRound(7, 0.85f);
    const std::string second = playRound(7, 0.85f);
    EXPECT_EQ(first, second);
    EXPECT_EQ(fnv1a(first), 12498567709295392042ull) << first;
}
