#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/animation_writer.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {
class Label;
struct ParticleDot;
} // namespace engine

namespace game {

class ReplayRecorder;
class ReplayTimeline;

// Watches the last round again from its tape: the round's own bodies are posed as they were, the
// camera goes where it went. The simulation stands still meanwhile (the time scale is held at 0)
// and everything is put back as it was when the viewer closes, so the finished round is not
// changed by having been watched.
class ReplayViewer : public engine::Component {
public:
    // From 1/8 to 4 times the speed the round was seen at.
    static constexpr float kSpeeds[] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr int kNormalSpeed = 3;

    engine::Ref<engine::Label> lbSpeed, lbTime, lbPlay, lbCode, lbMessage;
    engine::Ref<ReplayTimeline> timeline;
    // What closing the viewer shows again (the end screen).
    engine::Ref<engine::SceneObject> returnTo;

    // Starts watching the recorder's last round; false (and nothing changed) without one.
    bool open(ReplayRecorder& recorder);
    void close();
    bool isOpen() const { return open_; }

    void TogglePlay();
    void Slower();
    void Faster();
    void Reverse();
    void StepBack();
    void StepForward();
    void Close() { close(); }
    void SaveClip();
    void ClipFormat();

    // Writes the replay as an animated picture of the given format, and a full-size photo of the
    // moment `at` (seconds into the replay). The viewer must be open; the playhead is left where it
    // was. False (and a message) when the file could not be written.
    bool writeAnimation(const std::string& path, engine::AnimationFormat format, std::string& error);
    bool writePhoto(const std::string& path, double at, std::string& error);
    // Frames of a clip: at most this many, at most this many a second, this size.
    static constexpr int kClipMaxFrames = 360;
    static constexpr double kClipFps = 15.0;
    static constexpr int kClipWidth = 480, kClipHeight = 270;
    // The format "Save clip" writes: "gif" or "webp".
    std::string clipFormat = "gif";
    engine::Ref<engine::Label> lbFormat;

    // Where the playhead is, in the round's seconds as they were seen, and how long the tape is.
    double playhead() const { return playhead_; }
    double duration() const;
    void seek(double seconds);
    float speed() const { return kSpeeds[speedIndex_]; }
    bool playing() const { return playing_; }
    bool backwards() const { return backwards_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Poses the scene at the playhead (the viewer does so every frame).
    void show();
    // The stand-in drawn for a track whose body is gone (none while the viewer is closed).
    engine::SceneObject* standIn(std::size_t track) const;
    // The particles of the snapshot at the playhead.
    const engine::ParticleDot* dotsShown(std::size_t& count) const;

private:
    void refreshLabels();

    struct Saved {
        engine::Ref<engine::SceneObject> object;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void makeStandIns();
    void dropStandIns();

    engine::Ref<ReplayRecorder> recorder_;
    std::vector<Saved> saved_;
    // Drawn for the bodies the ride destroyed, by track (empty where the body is still there), and
    // the particles of the moment shown.
    std::vector<engine::Ref<engine::SceneObject>> standIns_;
    engine::Ref<engine::SceneObject> dots_;
    std::vector<engine::Ref<engine::SceneObject>> hidden_;
    glm::vec3 savedCamera_{0.0f};
    float savedCameraSize_ = 0.0f;
    float savedTimeScale_ = 1.0f;
    bool open_ = false;
    bool playing_ = true;
    bool backwards_ = false;
    int speedIndex_ = kNormalSpeed;
    double playhead_ = 0.0;
};

} // namespace game
