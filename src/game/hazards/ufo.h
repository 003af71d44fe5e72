#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "game/ragdoll/vehicle.h"

namespace engine {
class RigidBody;
class SceneObject;
} // namespace engine

namespace game {

// A flying saucer that lifts off with the doll aboard and drifts up and to the right for a while,
// whatever the launch power, then drops.
class UFO : public Vehicle {
public:
    float flyForce = 100000.0f;
    float flyTime = 3.0f; // game seconds of lift
    // The glow under the saucer while it lifts: every particle system at and below the node.
    engine::Ref<engine::SceneObject> thruster;

    void startEngine(float amount, Doll* d) override;

    // The lift of one physics step of `dt` game seconds: the force held through that step.
    static glm::vec3 liftForce(float flyForce, float dt);
    // True while the lift is still on.
    bool lifting() const { return lifting_; }

private:
    engine::Task lift(engine::Ref<engine::RigidBody> body);

    bool lifting_ = false;
};

} // namespace game
