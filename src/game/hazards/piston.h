#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace engine {
class RigidBody;
}

namespace game {

// A ram that strokes out along its mover's down axis and back, forever, from the moment it first
// becomes active. It pauses only when fully out, so whatever it pushed has a moment to fly off.
class Piston : public engine::Component {
public:
    // The kinematic body that moves.
    engine::Ref<engine::RigidBody> mover;
    float amount = 2.0f; // length of a stroke
    float time = 0.5f;   // seconds per stroke
    float delay = 0.0f;  // pause when fully out
    // Draw `time` from 0.3..0.65 and `delay` from 0..0.12 when it starts, so that rams side by side
    // fall out of step.
    bool random = false;
    float speed = 0.0f; // amount / time

    void start() override;

private:
    engine::Task stroke();
    void moveAlong(glm::vec3 axis);

    engine::SequenceHandle stroking_;
    glm::vec3 rest_{0.0f};
    float moved_ = 0.0f;
};

} // namespace game
