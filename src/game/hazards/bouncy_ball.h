#pragma once

#include "game/ragdoll/vehicle.h"

#include <glm/glm.hpp>

namespace game {

// A ball with the doll inside, kicked up and forward at the launch, harder the more power; the
// rest is bouncing.
class BouncyBall : public Vehicle {
public:
    float bounceForce = 400.0f;

    void startEngine(float amount, Doll* d) override;

    // The kick at a launch power: twice as much forward as up.
    static glm::vec3 kick(float bounceForce, float amount) {
        return glm::vec3(2.0f, 1.0f, 0.0f) * bounceForce * amount;
    }
};

} // namespace game
