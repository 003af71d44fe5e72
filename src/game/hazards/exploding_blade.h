#pragma once

#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "game/hazards/explosive.h"

#include <glm/glm.hpp>

namespace engine {
class Collider;
class FixedJoint;
class RigidBody;
class SceneObject;
} // namespace engine

namespace game {

// A spinning blade that flies like an arrow. It blows up at once against a wall or the ground;
// stuck in a body it hurts and shoves it, then blows up a second later, slowing time for the
// moment when the player has slow motion on. Stuck, it is an ordinary explosive too: a hard
// knock sets it off early.
class ExplodingBlade : public Explosive {
public:
    float speed = 40.0f;
    bool canAttach = true;
    bool flying = false;
    glm::vec3 shootVector{1.0f, 0.0f, 0.0f};
    engine::Ref<engine::Collider> collider;
    engine::RaycastHit hitR;
    // Drawn spinning while it flies (degrees per game second about the depth axis).
    engine::Ref<engine::SceneObject> spinner;
    float spinSpeed = 900.0f;

    static constexpr float kFuse = 1.0f;
    static constexpr float kSlowSeconds = 0.5f;

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void shoot();
    void stickInto(engine::Collider& c);
    // The moment of the blast in slow motion, while the blade still holds on to something.
    void SlowEffect();

    engine::FixedJoint* joint() const { return joint_.get(); }

private:
    engine::Ref<engine::RigidBody> body_;
    engine::Ref<engine::FixedJoint> joint_;
};

} // namespace game
