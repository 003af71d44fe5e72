#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// What a round needs to be played again: the simulation is deterministic, so the seed, the
// choices before the launch and the times of the player's inputs after it are the whole round.
struct ReplayRecord {
    std::uint32_t build = 0;
    std::uint64_t seed = 1;
    int level = 0;
    int doll = 0;
    int vehicle = -1;
    int kit = -1;
    // "Next pose" steps before the launch (already wrapped in the vehicle's set).
    int pose = 0;
    float power = 1.0f;
    // Slot and prop id, in the order they were placed.
    std::vector<std::pair<int, int>> props;
    // Game seconds after the launch.
    std::vector<float> ejectAt;
    std::vector<float> useKitAt;

    bool operator==(const ReplayRecord&) const = default;
};

// A code is outside input: every count and length is bounded before anything is read.
struct ReplayLimits {
    static constexpr std::size_t kMaxCodeLength = 4096; // room for the most a round can hold
    static constexpr std::size_t kMaxProps = 32;
    static constexpr std::size_t kMaxInputs = 256;
    static constexpr int kMaxId = 1'000'000;
    static constexpr int kMaxPose = 10'000;
    static constexpr float kMaxInputTime = 600.0f;
};

// This build's id: codes reproduce a round only on the build that made them.
std::uint32_t replayBuildId();

// The share code of a record: a short text of letters, digits, '-' and '_'.
std::string encodeReplay(const ReplayRecord& record);

// Reads a share code. A malformed or damaged code (its checksum does not match), one made by
// another build than `build`, or one whose values are out of range gives nothing and a message
// for the player in `error`.
std::optional<ReplayRecord> decodeReplay(std::string_view code, std::uint32_t build, std::string& error);

// The record is one a code can carry (the counts and values decodeReplay accepts).
bool replayEncodable(const ReplayRecord& record);

} // namespace game
