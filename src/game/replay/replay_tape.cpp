/*
 * Stores a round as snapshots in three flat arrays: each Frame holds the start and count of its
 * run in the poses and in the dots. Writing goes beginFrame, then addPose and addDots, then
 * endFrame, which drops about half the snapshots when the tape outgrows its bound. Playback turns
 * a time into a Moment, two neighbouring snapshots and a blend, and asks for each track's pose
 * there. Lookups are binary searches, so times and the tracks within a frame must stay sorted.
 */
#include "game/replay/replay_tape.h"

#include <algorithm>

namespace game {

void ReplayTape::clear() {
    frames_.clear();
    poses_.clear();
    dots_.clear();
    stride_ = 1;
}

void ReplayTape::beginFrame(double time, glm::vec3 cameraPosition, float cameraSize) {
    // A time earlier than the last is raised to it, since frameAt searches the frames by time.
    if (!frames_.empty()) time = std::max(time, frames_.back().time);
    // The runs start at the present ends of the arrays and are empty; addPose and addDots lengthen
    // them.
    frames_.push_back({time, cameraPosition, cameraSize, poses_.size(), 0, dots_.size(), 0});
}

void ReplayTape::addPose(std::uint32_t track, glm::vec3 position, glm::quat rotation) {
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    // Out of order would break the lookups' binary search; such a pose is dropped.
    if (f.count > 0 && poses_.back().track >= track) return;
    poses_.push_back({track, position, rotation});
    ++f.count;
}

void ReplayTape::addDots(const std::vector<engine::ParticleDot>& dots) {
    if (frames_.empty()) return;
    dots_.insert(dots_.end(), dots.begin(), dots.end());
    frames_.back().dotCount += dots.size();
}

// The pointer leads into the tape's own array, so adding dots, thinning or clearing can leave it
// dangling.
const engine::ParticleDot* ReplayTape::dots(std::size_t frame, std::size_t& count) const {
    count = 0;
    if (frame >= frames_.size() || frames_[frame].dotCount == 0) return nullptr;
    count = frames_[frame].dotCount;
    return dots_.data() + frames_[frame].firstDot;
}

void ReplayTape::endFrame() {
    if (bytes() > maxBytes_) thin();
}

// Counts capacity, not size, because the spare room of a grown vector takes memory too.
std::size_t ReplayTape::bytes() const {
    return frames_.capacity() * sizeof(Frame) + poses_.capacity() * sizeof(Pose) +
           dots_.capacity() * sizeof(engine::ParticleDot);
}

void ReplayTape::thin() {
    // The first snapshot and the last one stay, so the tape still spans the whole round.
    std::vector<Frame> frames;
    std::vector<Pose> poses;
    std::vector<engine::ParticleDot> dots;
    frames.reserve(frames_.size() / 2 + 2);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        // Of six snapshots, 0 to 5, this keeps 0, 2, 4 and the last, 5; of five it keeps 0, 2 and
        // 4.
        if (i % 2 != 0 && i + 1 != frames_.size()) continue;
        Frame f = frames_[i];
        const std::size_t first = poses.size();
        poses.insert(poses.end(), poses_.begin() + static_cast<std::ptrdiff_t>(f.first),
                     poses_.begin() + static_cast<std::ptrdiff_t>(f.first + f.count));
        // The run has moved to the new array, so its start must be rewritten; its count stays.
        f.first = first;
        const std::size_t firstDot = dots.size();
        dots.insert(dots.end(), dots_.begin() + static_cast<std::ptrdiff_t>(f.firstDot),
                    dots_.begin() + static_cast<std::ptrdiff_t>(f.firstDot + f.dotCount));
        f.firstDot = firstDot;
        frames.push_back(f);
    }
    frames_ = std::move(frames);
    poses_ = std::move(poses);
    dots_ = std::move(dots);
    // The rebuilt arrays may have grown with room to spare, which bytes() would count and so thin
    // again too soon.
    frames_.shrink_to_fit();
    poses_.shrink_to_fit();
    dots_.shrink_to_fit();
    // The recorder snapshots every stride-th step, so new snapshots keep the wider spacing of
    // those that stayed.
    stride_ *= 2;
    // A bound below what two snapshots take cannot be kept by thinning; the tape stops there.
}

// The last snapshot at or before the time, or 0 when the time lies before them all: with times 0,
// 1 and 2, 1.5 gives 1.
std::size_t ReplayTape::frameAt(double time) const {
    if (frames_.empty()) return 0;
    const auto it = std::upper_bound(frames_.begin(), frames_.end(), time,
                                     [](double t, const Frame& f) { return t < f.time; });
    return it == frames_.begin() ? 0 : static_cast<std::size_t>(it - frames_.begin()) - 1;
}

// With snapshots at 1.0 and 1.2, a time of 1.05 gives a blend of 0.25. At the last snapshot, or
// between equal times, the span is zero and both ends become the same frame, which avoids dividing
// by it.
ReplayTape::Moment ReplayTape::at(double time) const {
    Moment m;
    if (frames_.empty()) return m;
    m.before = frameAt(time);
    m.after = std::min(m.before + 1, frames_.size() - 1);
    const double span = frames_[m.after].time - frames_[m.before].time;
    if (span > 0.0)
        m.blend = static_cast<float>(std::clamp((time - frames_[m.before].time) / span, 0.0, 1.0));
    else
        m.after = m.before;
    return m;
}

std::optional<ReplayTape::Pose> ReplayTape::pose(std::size_t frame, std::uint32_t track) const {
    if (frame >= frames_.size()) return std::nullopt;
    const Frame& f = frames_[frame];
    const auto begin = poses_.begin() + static_cast<std::ptrdiff_t>(f.first);
    const auto end = begin + static_cast<std::ptrdiff_t>(f.count);
    const auto it =
        std::lower_bound(begin, end, track, [](const Pose& p, std::uint32_t t) { return p.track < t; });
    if (it == end || it->track != track) return std::nullopt;
    return *it;
}

std::optional<ReplayTape::Pose> ReplayTape::pose(const Moment& m, std::uint32_t track) const {
    const auto a = pose(m.before, track);
    const auto b = m.after == m.before ? a : pose(m.after, track);
    // A body seen in only one of the two snapshots, such as one made or destroyed between them, is
    // given that pose unblended; seen in neither, it gives nothing.
    if (!a || !b) return a ? a : b;
    Pose p = *a;
    p.position = glm::mix(a->position, b->position, m.blend);
    p.rotation = glm::slerp(a->rotation, b->rotation, m.blend);
    return p;
}

} // namespace game
