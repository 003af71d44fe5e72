/*
 * Checks how a worker's output becomes an outcome and how outcomes add up to a report. Made-up
 * rounds with known scores and faults pass through readRoundOutput into labReport, so the expected
 * figures can be worked out by hand. The same outcomes are then reported whole and in three
 * slices, and mergeLabReports must turn the slices back into the whole report.
 */
#include "game/lab/lab_report.h"

#include <gtest/gtest.h>

namespace {

// 2 levels x 2 vehicles x 2 powers x 2 seeds give 16 rounds, with single entries for dolls and
// kits.
game::LabGrid smallGrid() {
    game::LabGrid g;
    g.levels = {0, 1};
    g.vehicles = {-1, 3};
    g.dolls = {0};
    g.kits = {-1};
    g.powers = {0.5f, 1.0f};
    g.seeds = {1, 2};
    return g;
}

// Scores that differ per launch, a failure, a non-finite round and one that ran into the time limit.
game::LabOutcome outcomeOf(const game::LabGrid& g, std::size_t i) {
    game::LabOutcome o;
    o.round = game::labRound(g, i);
    o.command = "crashdoll --headless --round " + std::to_string(i);
    // Round and command are already filled in, so the failure can still be listed with the command
    // that repeats it. Returning here leaves the outcome as not ok, as no output is read.
    if (i == 5) {
        o.reason = "the worker died of signal 11";
        return o;
    }
    // Round 3 gets 100 * (21 % 11) = 1000 and round 4 gets 100 * (28 % 11) = 600. The null of
    // round 9 makes that round non-finite.
    const std::string score = i == 9 ? "null" : std::to_string(100 * ((i * 7) % 11));
    const std::string seconds = i == 12 ? "90.01" : "12.5";
    game::readRoundOutput("{\"score\":{\"total\":" + score + "},\"gameSeconds\":" + seconds + "}\n", 0, o);
    return o;
}

// These fields depend on how long a run took and how many workers it had, so a merged report
// cannot match a whole one in them. The parameter is a copy, which leaves the caller's report
// intact.
nlohmann::json withoutTiming(nlohmann::json j) {
    for (const char* k : {"seconds", "roundsPerSecond", "jobs"}) j.erase(k);
    return j;
}

TEST(LabReport, RoundOutputs) {
    // The JSON may follow other lines of output, and a null in a field besides the score also
    // marks the round as non-finite. A score that could be read is kept even when the round fails,
    // as with exit code 1. A game time of exactly 90 already counts as reaching the limit.
    const struct {
        const char* text;
        int exit;
        bool ok, nonFinite, hitLimit;
        double score;
    } cases[] = {
        {"{\"score\":{\"total\":420},\"gameSeconds\":10}", 0, true, false, false, 420},
        {"debris\n{\"score\":{\"total\":3},\"gameSeconds\":90}\n", 0, true, false, true, 3},
        {"{\"score\":{\"total\":null},\"gameSeconds\":10}", 0, false, true, false, 0},
        {"{\"score\":{\"total\":5},\"gameSeconds\":10,\"airTime\":null}", 0, false, true, false, 5},
        {"{\"score\":{\"total\":5},\"gameSeconds\":10}", 1, false, false, false, 5},
        {"Segmentation fault", 139, false, false, false, 0},
        {"", 0, false, false, false, 0},
    };
    for (const auto& c : cases) {
        game::LabOutcome o;
        game::readRoundOutput(c.text, c.exit, o);
        EXPECT_EQ(o.ok, c.ok) << c.text;
        EXPECT_EQ(o.nonFinite, c.nonFinite) << c.text;
        EXPECT_EQ(o.hitTimeLimit, c.hitLimit) << c.text;
        EXPECT_DOUBLE_EQ(o.score, c.score) << c.text;
        if (!o.ok) {
            EXPECT_FALSE(o.reason.empty()) << c.text;
        }
    }
}

// The count decides whether the mission is met: a count of 1 is enough even with "completed"
// false. A mission of type None gives nullopt, which does not compare equal to false, so "no
// mission" stays apart from "missed".
TEST(LabReport, CoinsAndTheLevelsMission) {
    const struct {
        const char* mission;
        std::optional<bool> met;
    } cases[] = {
        {R"({"type":"Score","count":1,"completed":false})", true},
        {R"({"type":"Score","count":0,"completed":false})", false},
        {R"({"type":"ScoreWithVehicle","count":1,"completed":true})", true},
        {R"({"type":"None","count":0,"completed":false})", std::nullopt},
    };
    for (const auto& c : cases) {
        game::LabOutcome o;
        game::readRoundOutput(
            std::string(R"({"score":{"total":900},"gameSeconds":8,"coinsEarned":950,"mission":)") +
                c.mission + "}",
            0, o);
        EXPECT_TRUE(o.ok) << c.mission;
        EXPECT_DOUBLE_EQ(o.coins, 950) << c.mission;
        EXPECT_EQ(o.missionMet, c.met) << c.mission;
    }
}

TEST(LabReport, FiguresOfAGrid) {
    const auto g = smallGrid();
    std::vector<game::LabOutcome> all;
    for (std::size_t i = 0; i < g.size(); ++i) all.push_back(outcomeOf(g, i));
    // 16 rounds in 2.0 seconds make the 8 rounds per second expected below.
    const auto r = game::labReport(g, all, std::nullopt, 2.0, 4);
    EXPECT_EQ(r["rounds"], 16);
    EXPECT_DOUBLE_EQ(r["roundsPerSecond"].get<double>(), 8.0);
    // Round 5, whose worker died, and round 9, whose score is null, listed by index.
    ASSERT_EQ(r["failures"].size(), 2u);
    EXPECT_EQ(r["failures"][0]["command"], "crashdoll --headless --round 5");
    EXPECT_EQ(r["nonFinite"], 1);
    EXPECT_EQ(r["hitTimeLimit"], 1);
    // Level 0 is rounds 0-7 less the failed 5: scores 0, 700, 300, 1000, 600, 900, 500.
    const auto& l0 = r["levels"]["0"];
    EXPECT_EQ(l0["rounds"], 7);
    EXPECT_EQ(l0["scoredNothing"], 1);
    EXPECT_DOUBLE_EQ(l0["score"]["min"].get<double>(), 0);
    // Sorted, the seven scores are 0, 300, 500, 600, 700, 900, 1000, and the fourth is the median.
    EXPECT_DOUBLE_EQ(l0["score"]["median"].get<double>(), 600);
    EXPECT_DOUBLE_EQ(l0["score"]["max"].get<double>(), 1000);
    EXPECT_EQ(l0["best"]["index"], 3);
    EXPECT_EQ(l0["best"]["vehicle"], -1);
    EXPECT_EQ(l0["best"]["command"], "crashdoll --headless --round 3");
    // JSON object keys are text, so vehicle -1 is found under "-1".
    EXPECT_TRUE(r["vehicles"].contains("-1") && r["vehicles"].contains("3"));
}

TEST(LabReport, SlicesMergedEqualTheWholeGrid) {
    const auto g = smallGrid();
    std::vector<game::LabOutcome> all;
    for (std::size_t i = 0; i < g.size(); ++i) all.push_back(outcomeOf(g, i));
    const auto whole = game::labReport(g, all, std::nullopt, 3.0, 8);

    std::vector<nlohmann::json> slices;
    // The counter is unsigned, but the loop ends when it reaches 0 and so does not wrap round.
    for (std::size_t k = 3; k >= 1; --k) { // given in any order
        const game::LabShard s{k, 3};
        std::vector<game::LabOutcome> mine;
        // Workers finish in any order too.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (s.contains(it->round.index)) mine.push_back(*it);
        // The slices take 4, 3 and 2 seconds. The merged time is the longest of them and not the
        // sum of 9.
        slices.push_back(game::labReport(g, mine, s, 1.0 + static_cast<double>(k), 8));
    }
    std::string error;
    const auto merged = game::mergeLabReports(slices, error);
    ASSERT_TRUE(merged) << error;
    EXPECT_EQ(withoutTiming(*merged), withoutTiming(whole));
    EXPECT_DOUBLE_EQ((*merged)["seconds"].get<double>(), 4.0) << "the slowest slice";

    auto missing = slices;
    // The last slice pushed was k = 1, so the error has to name 1/3 as the one that is absent.
    missing.pop_back();
    EXPECT_FALSE(game::mergeLabReports(missing, error));
    EXPECT_NE(error.find("1/3"), std::string::npos) << error;
    auto twice = slices;
    // A slice given twice would count its rounds twice.
    twice.push_back(slices[0]);
    EXPECT_FALSE(game::mergeLabReports(twice, error));
    auto otherGrid = slices;
    // One slice now describes a grid with an extra seed, so its indices no longer mean the same
    // launches as in the others.
    otherGrid[1]["grid"]["seeds"] = {1, 2, 3};
    EXPECT_FALSE(game::mergeLabReports(otherGrid, error));
    EXPECT_FALSE(game::mergeLabReports({nlohmann::json::array()}, error));
}

} // namespace
