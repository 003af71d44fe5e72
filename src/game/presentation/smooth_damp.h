#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace game {

constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

// A critically damped spring toward `target`: the step never overshoots, and `velocity` carries
// the spring's state from one step to the next. The distance is first clamped to
// maxSpeed × smoothTime, so a far target is approached at a bounded speed.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt);

} // namespace game
