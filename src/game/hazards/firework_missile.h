#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "game/ragdoll/vehicle.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class RigidBody;
class SceneObject;
class Template;
} // namespace engine

namespace game {

class Explosive;

// A firework rocket: it thrusts along itself for a while, harder the more power, and then its
// charge goes off with the doll still close by. At power 0 it only bursts where it stands.
class FireworkMissile : public Vehicle {
public:
    float launchDuration = 1.5f; // game seconds of thrust
    // Thrust per unit of distance between the markers, which point from `endpush` to `startpush`.
    float launchForce = 500.0f;
    engine::Ref<engine::SceneObject> startpush;
    engine::Ref<engine::SceneObject> endpush;
    engine::Ref<Explosive> explo;
    // The exhaust while it thrusts (every particle system at and below the node), and the
    // coloured stars its charge throws out.
    engine::Ref<engine::SceneObject> flame;
    std::shared_ptr<const engine::Template> stars;

    void startEngine(float amount, Doll* d) override;

    // The thrust of one physics step, for the markers where they are and the game's time scale.
    static glm::vec3 thrust(glm::vec3 startpush, glm::vec3 endpush, float launchForce, float amount,
                            float timeScale);
    // True while it thrusts (or, at power 0, waits for its charge).
    bool launching() const { return launching_; }

private:
    engine::Task launch(engine::Ref<engine::RigidBody> body, float amount);

    bool launching_ = false;
    engine::Ref<Doll> rider_;
};

} // namespace game
