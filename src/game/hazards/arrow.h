#pragma once

#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "game/ragdoll/ground_detector.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class RigidBody;
} // namespace engine

namespace game {

// A shot that flies straight at a steady speed and sticks into the first solid thing it meets:
// the ground and walls hold it where it struck, a body carries it along. Stuck in the doll it hurts
// the part it hit; an explosive or a bomb it touches goes off.
class Arrow : public GroundDetector {
public:
    // Units per game second; also what a hit hurts.
    float speed = 45.0f;
    std::shared_ptr<const engine::AudioClip> shootClip;
    std::shared_ptr<const engine::AudioClip> hitClip;
    bool canAttach = true;
    bool flying = false;
    glm::vec3 shootVector{1.0f, 0.0f, 0.0f};
    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::AudioSource> arrowAudio;
    // What the last look ahead found (valid only in the frame it was taken).
    engine::RaycastHit hitR;

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Sets off along its own right axis, leaving the launcher that made it.
    void shoot();
    // Sticks into `c`, or sets it off when it is an explosive or a bomb.
    void stickInto(engine::Collider& c);

private:
    engine::Ref<engine::RigidBody> body_;
};

} // namespace game
