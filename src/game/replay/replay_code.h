#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The player's inputs during a ride, in the order a code stores their kinds.
enum class ReplayInputKind : std::uint8_t { Eject, UseKit, Pause, Resume };

// One input, at the frame of the ride it acted in: frames are fixed (1/60 s of real time, one
// physics step at normal and slow-motion speed), so a frame count names the same moment of the
// simulation wherever the round is played again.
struct ReplayInput {
    std::uint32_t frame = 0; // frames after the launch, before this frame's physics
    ReplayInputKind kind = ReplayInputKind::Eject;
    bool operator==(const ReplayInput&) const = default;
};

// What a round needs to be played again: every round starts from a freshly built scene and the
// simulation is deterministic, so the seed, the choices before the launch and the frames of the
// player's inputs after it are the whole round.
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
    // In the order they acted (frames never decrease).
    std::vector<ReplayInput> inputs;

    bool operator==(const ReplayRecord&) const = default;
};

// A code is outside input: every count and length is bounded before anything is read.
struct ReplayLimits {
    static constexpr std::size_t kMaxCodeLength = 4096; // room for the most a round can hold
    static constexpr std::size_t kMaxProps = 32;
    static constexpr std::size_t kMaxInputs = 1024;
    static constexpr int kMaxId = 1'000'000;
    static constexpr int kMaxPose = 10'000;
    // An hour of frames: a ride lasts at most 90 game seconds, but a pause can hold it far longer.
    static constexpr std::uint32_t kMaxInputFrame = 60 * 60 * 60;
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
