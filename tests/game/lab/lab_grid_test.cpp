/*
 * Checks the parsers that turn written lists into ids, powers, seeds and slices, and the grid that
 * numbers the combinations of them. The list parsers return a value that tests false and fill an
 * error text on bad input, so the tests look at both. The grid tests go from an index through
 * labRound to a launch, and from a launch through roundArguments to the arguments that repeat it.
 */
#include "game/lab/lab_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using game::LabGrid;

TEST(LabLists, IdListsReadAsWritten) {
    // The gap between 2 and 5 shows that "all" expands to this list and not to a range. Plain ids
    // are not checked against it: -1, 7 and 9 pass although the list lacks them.
    const std::vector<int> all{0, 1, 2, 5};
    const struct {
        const char* text;
        std::vector<int> ids;
    } cases[] = {
        {"3", {3}},
        {"-1,0,9", {-1, 0, 9}},
        {"0-4", {0, 1, 2, 3, 4}},
        {"-1-1", {-1, 0, 1}},
        {"0-2,7,1", {0, 1, 2, 7}}, // each id once, in the order written
        {"all", {0, 1, 2, 5}},
        {"-1,all", {-1, 0, 1, 2, 5}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto ids = game::parseIdList(c.text, all, error);
        ASSERT_TRUE(ids) << c.text << ": " << error;
        EXPECT_EQ(*ids, c.ids) << c.text;
    }
}

TEST(LabLists, MalformedListsAreRefusedWithAReason) {
    // "3-1" runs backwards, "-2" lies below the -1 that is accepted above, and "0-99999999" is
    // well formed but would expand to a hundred million ids.
    for (const char* text :
         {"", ",", "1,", "a", "1-", "3-1", "1..3", "0.5", "1 2", "--1", "0-99999999", "-2", "ALL", "1e3"}) {
        std::string error;
        EXPECT_FALSE(game::parseIdList(text, {0, 1}, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    EXPECT_FALSE(game::parseIdList("all", {}, error)) << "all of an empty catalogue names nothing";
}

TEST(LabLists, PowersAndSeeds) {
    std::string error;
    const auto powers = game::parseNumberList("0.3,0.6,1", 0.0f, 1.0f, error);
    ASSERT_TRUE(powers) << error;
    ASSERT_EQ(powers->size(), 3u);
    EXPECT_EQ(game::powerText((*powers)[0]), "0.3") << "the repeat command reads back the same power";
    // A nan compares false with both bounds, so a plain "below minimum or above maximum" check
    // would let it through.
    for (const char* bad : {"1.5", "-0.1", "nan", "inf", "0.3,", "0.3-1", "x", ""})
        EXPECT_FALSE(game::parseNumberList(bad, 0.0f, 1.0f, error)) << bad;

    const auto seeds = game::parseSeedList("0-2,9", error);
    ASSERT_TRUE(seeds) << error;
    EXPECT_EQ(*seeds, (std::vector<std::uint64_t>{0, 1, 2, 9}));
    // Seeds are unsigned and have no catalogue behind them, so -1 and "all", both valid in id
    // lists, are refused here.
    EXPECT_FALSE(game::parseSeedList("-1", error));
    EXPECT_FALSE(game::parseSeedList("all", error));
}

TEST(LabGrid, EveryIndexIsOneDistinctLaunchAndShardsSplitThemDisjointly) {
    LabGrid g;
    g.levels = {0, 1, 2};
    g.vehicles = {-1, 4};
    g.dolls = {0};
    g.kits = {-1, 1};
    g.powers = {0.5f, 1.0f};
    g.seeds = {1, 2, 3};
    // 3 levels x 2 vehicles x 1 doll x 2 kits x 2 powers x 3 seeds = 72.
    ASSERT_EQ(g.size(), 72u);
    // A set drops duplicates, so its size equals the grid's only if no two indices give the same
    // launch.
    std::set<std::tuple<int, int, int, int, float, std::uint64_t>> launches;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const auto r = game::labRound(g, i);
        EXPECT_EQ(r.index, i);
        launches.emplace(r.level, r.vehicle, r.doll, r.kit, r.power, r.seed);
    }
    EXPECT_EQ(launches.size(), g.size());

    // 5 does not divide 72, so slices differ in size, and with 100 slices at least 28 are empty
    // yet must still parse.
    for (std::size_t n : {1u, 2u, 5u, 100u}) {
        std::vector<int> owners(g.size(), 0);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto shard = game::parseShard(std::to_string(k) + "/" + std::to_string(n));
            ASSERT_TRUE(shard);
            for (std::size_t i = 0; i < g.size(); ++i) owners[i] += shard->contains(i);
        }
        for (int o : owners) EXPECT_EQ(o, 1) << "every round in exactly one of " << n << " slices";
    }
    // Slices count from 1 up to the total, which rules out "0/2" and "3/2".
    for (const char* bad : {"0/2", "3/2", "1/0", "1", "/2", "a/b", "1/2/3", "-1/2"})
        EXPECT_FALSE(game::parseShard(bad)) << bad;
}

TEST(LabGrid, TheRepeatCommandNamesTheLaunchAndTheMods) {
    game::LabRound r;
    r.level = 3;
    r.vehicle = -1;
    r.doll = 2;
    r.kit = 1;
    r.power = 0.6f;
    r.seed = 7;
    const auto args = game::roundArguments(r, "/tmp/my mods");
    // The nearest float to 0.6 is about 0.60000002, so the power has to be written in its short
    // form. The folder with a space stays one argument, without quotes.
    const std::vector<std::string> expected{"--headless", "--level", "3",     "--vehicle", "-1",
                                            "--doll",     "2",       "--kit", "1",         "--power",
                                            "0.6",        "--seed",  "7",     "--mods",    "/tmp/my mods"};
    EXPECT_EQ(args, expected);
}

} // namespace
