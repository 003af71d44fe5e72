/*
 * Both overloads advance the same spring by one step, one on a number and one on a vector. They
 * limit the distance, blend distance and velocity with a decay factor, and stop on the real target
 * if the step would pass it. The caller keeps velocity between steps.
 */
#include "game/presentation/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Approximates e^-x without calling exp: for x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
float decay(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0.0f) return current;
    const float omega = 2.0f / smoothTime;
    const float k = decay(omega, dt);
    const float wanted = target;
    float change = current - target;
    if (std::isfinite(maxSpeed)) {
        const float maxChange = maxSpeed * smoothTime;
        change = std::clamp(change, -maxChange, maxChange);
    }
    target = current - change;
    // From 0 toward 10 at rest, with smoothTime 0.1 and dt 0.02, omega is 20, temp is -4 and k
    // about 0.670, so out is 10 - 14 × 0.670, about 0.62.
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    if ((wanted - current > 0.0f) == (out > wanted)) {
        out = wanted;
        velocity = (out - wanted) / dt;
    }
    return out;
}

glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0.0f) return current;
    const float omega = 2.0f / smoothTime;
    const float k = decay(omega, dt);
    const glm::vec3 wanted = target;
    glm::vec3 change = current - target;
    if (std::isfinite(maxSpeed)) {
        const float maxChange = maxSpeed * smoothTime;
        const float len = glm::length(change);
        // Scaling the whole vector limits its length and keeps its direction, which clamping each
        // axis would not.
        if (len > maxChange && len > 0.0f) change *= maxChange / len;
    }
    target = current - change;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 out = target + (change + temp) * k;
    // Past the target: stop on it rather than swing back.
    if (glm::dot(wanted - current, out - wanted) > 0.0f) {
        out = wanted;
        velocity = glm::vec3(0.0f);
    }
    return out;
}

} // namespace game
