#pragma once

#include "engine/render/particle_system.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// The poses of a round's bodies over time, for watching the round again at any speed and in either
// direction. Snapshots are cheaper than simulating backwards, but a long round of many bodies would
// grow without end: past `maxBytes` every other snapshot is dropped and the tape takes half as many
// from then on, so a round of any length fits and only its smoothness suffers.
class ReplayTape {
public:
    struct Pose {
        std::uint32_t track = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Frame {
        // Seconds as the round was watched (slow motion stretches them), from the launch.
        double time = 0.0;
        glm::vec3 cameraPosition{0.0f};
        float cameraSize = 0.0f;
        std::size_t first = 0; // into poses, sorted by track
        std::size_t count = 0;
        // The particles in the air at this snapshot (blood, dust, sparks): they are not bodies, so
        // they are kept as they looked rather than posed.
        std::size_t firstDot = 0;
        std::size_t dotCount = 0;
    };
    // Where a moment falls between two snapshots.
    struct Moment {
        std::size_t before = 0, after = 0;
        float blend = 0.0f; // 0: before, 1: after
    };

    explicit ReplayTape(std::size_t maxBytes = 48u << 20) : maxBytes_(maxBytes) {}

    void clear();
    // Every `stride()`-th step is kept (a count the caller keeps); it doubles when the tape thins.
    int stride() const { return stride_; }
    // A new snapshot; its poses follow with addPose in rising track order. Times must not go back.
    void beginFrame(double time, glm::vec3 cameraPosition, float cameraSize);
    void addPose(std::uint32_t track, glm::vec3 position, glm::quat rotation);
    void addDots(const std::vector<engine::ParticleDot>& dots);
    // The particles of a snapshot.
    const engine::ParticleDot* dots(std::size_t frame, std::size_t& count) const;
    // Closes the snapshot and thins the tape when it has outgrown its bound.
    void endFrame();

    bool empty() const { return frames_.empty(); }
    const std::vector<Frame>& frames() const { return frames_; }
    double duration() const { return frames_.empty() ? 0.0 : frames_.back().time; }
    std::size_t bytes() const;
    std::size_t maxBytes() const { return maxBytes_; }

    // The snapshots around `time` (clamped to the tape).
    Moment at(double time) const;
    // A track's pose in a snapshot, if it was there.
    std::optional<Pose> pose(std::size_t frame, std::uint32_t track) const;
    // A track's pose at a moment: blended when both snapshots hold it, else the one that does.
    std::optional<Pose> pose(const Moment& m, std::uint32_t track) const;
    // The index of the snapshot at or just before `time`.
    std::size_t frameAt(double time) const;

private:
    void thin();

    std::size_t maxBytes_;
    int stride_ = 1;
    std::vector<Frame> frames_;
    std::vector<Pose> poses_;
    std::vector<engine::ParticleDot> dots_;
};

} // namespace game
