#include "game/replay/replay_code.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using game::decodeReplay;
using game::encodeReplay;
using game::ReplayLimits;
using game::ReplayRecord;

namespace {

ReplayRecord sample() {
    ReplayRecord r;
    r.build = game::replayBuildId();
    r.seed = 18446744073709551615ull;
    r.level = 2;
    r.doll = 3;
    r.vehicle = -1;
    r.kit = 1;
    r.pose = 1;
    r.power = 0.85f;
    r.props = {{1, 7}, {0, 3}};
    using K = game::ReplayInputKind;
    r.inputs = {{6, K::UseKit}, {6, K::UseKit},   {75, K::Eject},
                {90, K::Pause}, {400, K::Resume}, {401, K::UseKit}};
    return r;
}

} // namespace

TEST(ReplayCodeTest, ACodeGivesBackTheRecordExactly) {
    ReplayRecord blank;
    blank.build = game::replayBuildId();
    // The most a round can hold still fits in a code.
    ReplayRecord fullest = sample();
    fullest.level = fullest.doll = fullest.vehicle = fullest.kit = ReplayLimits::kMaxId;
    fullest.pose = ReplayLimits::kMaxPose;
    fullest.props.assign(ReplayLimits::kMaxProps, {static_cast<int>(ReplayLimits::kMaxProps) - 1, 99});
    fullest.inputs.assign(ReplayLimits::kMaxInputs,
                          {ReplayLimits::kMaxInputFrame, game::ReplayInputKind::Resume});
    EXPECT_LT(encodeReplay(sample()).size(), 80u);
    for (const ReplayRecord& r : {sample(), blank, fullest}) {
        const std::string code = encodeReplay(r);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        std::string error;
        auto back = decodeReplay(code, r.build, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, r);
        // Floats keep their bits: a power that no short decimal spells still plays the same round.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->power), std::bit_cast<std::uint32_t>(r.power));
        // Pasted with the line break a chat adds, it still reads.
        EXPECT_TRUE(decodeReplay("  " + code + "\r\n", r.build, error)) << error;
    }
}

TEST(ReplayCodeTest, ACodeOfAnotherBuildIsRefusedAndSaysSo) {
    ReplayRecord r = sample();
    r.build ^= 0x00010000u;
    std::string error;
    EXPECT_FALSE(decodeReplay(encodeReplay(r), game::replayBuildId(), error));
    EXPECT_NE(error.find("another build"), std::string::npos) << error;
}

TEST(ReplayCodeTest, DamagedOrForeignTextIsRefusedWithAMessage) {
    const std::string code = encodeReplay(sample());
    std::string oneCharChanged = code;
    oneCharChanged[code.size() / 2] = oneCharChanged[code.size() / 2] == 'x' ? 'y' : 'x';
    // The last character carries spare bits as well as checked ones.
    std::string lastCharChanged = code;
    lastCharChanged.back() = lastCharChanged.back() == 'B' ? 'C' : 'B';
    std::string swapped = code;
    std::swap(swapped[5], swapped[9]);
    const struct {
        std::string text, says;
    } cases[] = {
        {oneCharChanged, "damaged"},
        {lastCharChanged, "damaged"},
        {swapped, "damaged"},
        {code.substr(0, code.size() - 1), "damaged"},
        {code.substr(0, 10), "damaged"},
        {code + "A", "damaged"},
        {code.substr(0, 8) + "!" + code.substr(9), "damaged"},
        {std::string(code).insert(6, "\0", 1), "damaged"},
        {"CD2", "damaged"},
        // The first kind of code timed inputs on a clock a window did not keep.
        {"CD1ATKB1NQHAAABAQCamVk_AAAAlrb0CQ", "older version"},
        {"", "not a replay code"},
        {"hello", "not a replay code"},
        {"CD2" + std::string(5000, 'A'), "too long"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeReplay(c.text, game::replayBuildId(), error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

// A code with a sound checksum can still be made by hand: every count and value is bounded.
TEST(ReplayCodeTest, ValuesNoRoundCanHaveAreRefusedEvenWithASoundChecksum) {
    using Change = void (*)(ReplayRecord&);
    const Change changes[] = {
        [](ReplayRecord& r) { r.level = -1; },
        [](ReplayRecord& r) { r.vehicle = -2; },
        [](ReplayRecord& r) { r.doll = ReplayLimits::kMaxId + 1; },
        [](ReplayRecord& r) { r.pose = -1; },
        [](ReplayRecord& r) { r.power = std::numeric_limits<float>::quiet_NaN(); },
        [](ReplayRecord& r) { r.power = 1.5f; },
        [](ReplayRecord& r) {
            r.props.assign(ReplayLimits::kMaxProps + 1, {0, 0});
        },
        [](ReplayRecord& r) {
            r.props = {{-1, 0}};
        },
        [](ReplayRecord& r) { r.inputs.assign(ReplayLimits::kMaxInputs + 1, {}); },
        [](ReplayRecord& r) {
            r.inputs.push_back({ReplayLimits::kMaxInputFrame + 1, {}});
        },
        // Frames go forward: one before the input it follows is no order a round makes.
        [](ReplayRecord& r) {
            r.inputs.push_back({5, {}});
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        ReplayRecord r = sample();
        changes[i](r);
        EXPECT_FALSE(game::replayEncodable(r)) << i;
        std::string error;
        EXPECT_FALSE(decodeReplay(encodeReplay(r), r.build, error)) << i;
        EXPECT_NE(error.find("values no round can have"), std::string::npos) << i << ": " << error;
    }
}
