#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/shape_sprite.h"
#include "game/replay/replay_code.h"
#include "game/replay/replay_tape.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace game {

class GameController;

// How a body was drawn, kept when the tape first sees it: a crate blown apart or a barrel gone off
// is destroyed during the ride, and the replay draws a stand-in from this.
struct ReplayLook {
    struct Shape {
        // The shape's object relative to the body (the body itself, or one of its children).
        bool onChild = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int sortingOrder = 0;
        engine::ShapeKind kind = engine::ShapeKind::Box;
        engine::Color color;
        float alpha = 1.0f;
        glm::vec2 offset{0.0f};
        float rotationDegrees = 0.0f;
        glm::vec2 size{1.0f};
        float cornerRadius = 0.0f;
        float thickness = 0.1f;
        std::vector<glm::vec2> points;
        glm::vec2 from{-0.5f, 0.0f}, to{0.5f, 0.0f};
        bool roundCaps = false;
    };
    glm::vec3 scale{1.0f};
    std::vector<Shape> shapes;
};

// Keeps the round being played so it can be watched again: the pose of every body and the camera
// from the launch to the end (a bounded tape), and the record a share code is made of (choices,
// power and the times of the player's inputs).
class ReplayRecorder : public engine::Component {
public:
    // The seed of the run's randomness, for the share code (the program sets it at the start).
    static inline std::uint64_t runSeed = 1;
    // Bytes the tape may take.
    int maxMegabytes = 48;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // The last finished round (an empty tape before the first one ends).
    const ReplayTape& tape() const { return tape_; }
    const ReplayRecord& record() const { return record_; }
    bool finished() const { return finished_; }
    // The bodies of the tape's tracks, by track (a destroyed one is an empty reference).
    const std::vector<engine::Ref<engine::SceneObject>>& tracks() const { return tracks_; }
    // How each track's body looked, by track.
    const std::vector<ReplayLook>& looks() const { return looks_; }
    // Particles kept per snapshot at most (the rest of a big blast is left out of the replay).
    static constexpr std::size_t kMaxDots = 800;

    // Takes one snapshot now (the recorder does so every kept step of the ride, and once at the end).
    void snapshot();

private:
    static ReplayLook lookOf(engine::SceneObject& body);
    void onState(int state);
    void beginRound();

    ReplayTape tape_;
    ReplayRecord record_;
    std::vector<engine::Ref<engine::SceneObject>> tracks_;
    std::vector<ReplayLook> looks_;
    std::vector<engine::ParticleDot> dots_;
    std::unordered_map<const engine::SceneObject*, std::uint32_t> trackOf_;
    engine::Subscription states_, inputs_;
    engine::Ref<GameController> gc_;
    bool recording_ = false;
    bool finished_ = false;
    std::uint64_t step_ = 0;
    double showTime_ = 0.0;
};

} // namespace game
