/*
 * Moves the camera once per fixed step, by one of two routes that propsView chooses between. One
 * springs toward the doll's follow point and keeps its velocities in members from step to step;
 * the other springs toward a framing worked out afresh from the prop slots, with velocities that
 * last a single step. Both finish by setting the view size and the position. awake() has to run
 * first, since it fills _transform, which both routes dereference.
 */
#include "game/presentation/ingame_camera.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "game/presentation/smooth_damp.h"
#include "game/ragdoll/doll.h"
#include "game/round/core/round_context.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {
constexpr float kPropsMoveSpeed = 600.0f;
constexpr float kPropsZoomSpeed = 300.0f;
constexpr float kSingleSlotSize = 50.0f;
constexpr float kSlotMargin = 3.0f;
constexpr float kSmallestFraming = 25.0f;
constexpr float kSmallFramingSize = 20.0f;
constexpr float kPropsDepth = -10.0f;
} // namespace

void IngameCamera::awake() {
    propsView = false;
    _transform = &transform();
    cam = object().getComponent<engine::Camera>();
    // The size found here is the base that follow() scales; without a camera the member keeps its
    // default of 8.
    if (cam) _originOrtho = cam->orthographicSize;
    if (!gc) gc = RoundContext::instance;
}

float IngameCamera::OrthoSize() const { return cam ? cam->orthographicSize : 0.0f; }

void IngameCamera::setOrthoSize(float size) {
    // A camera cannot show nothing; the zoom spring may touch 0 on a degenerate target.
    if (cam) cam->orthographicSize = std::max(size, 0.01f);
}

engine::SceneObject* IngameCamera::dollTarget() const {
    RoundContext* g = gc ? gc.get() : RoundContext::instance.get();
    Doll* doll = g ? g->roundDoll() : nullptr;
    return doll ? doll->transformToFollow() : nullptr;
}

void IngameCamera::Shake(float duration, float strength) {
    _shakeStrength = strength;
    startSequence(shakeFor(duration));
}

engine::Task IngameCamera::shakeFor(float duration) {
    co_await engine::waitSeconds(duration);
    _shakeStrength = 0.0f;
}

IngameCamera::Framing IngameCamera::propsFraming() const {
    Framing f;
    std::vector<glm::vec3> slots;
    for (const auto& s : loadedPropPlacers)
        if (s) slots.push_back(s->transform().position());
    if (slots.empty()) return f;
    if (slots.size() == 1) {
        // A single slot has no extent to fit, so the size is fixed and the depth is taken from the
        // slot; several slots use the absolute depth kPropsDepth.
        f.position = slots.front() - glm::vec3(0.0f, 0.0f, 10.0f);
        f.orthoSize = kSingleSlotSize;
        return f;
    }
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const glm::vec3& p : slots) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    minX -= kSlotMargin;
    minY -= kSlotMargin;
    maxX += kSlotMargin;
    maxY += kSlotMargin;
    f.position = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, kPropsDepth};
    const float width = maxX - minX, height = maxY - minY;
    // Slots spanning 60 by 10 become 66 by 16 with the margins, and 66 × 0.85 × 0.5 gives 28.05. A
    // span of 40 by 10 gives 46 and 19.55, which is below 25 and so becomes 20.
    const float size = (width > height ? width * 0.85f : height * 1.5f) * 0.5f;
    f.orthoSize = size < kSmallestFraming ? kSmallFramingSize : size;
    return f;
}

void IngameCamera::fixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    if (propsView)
        framePropSlots(dt);
    else
        follow(dt);
}

void IngameCamera::framePropSlots(float dt) {
    bool any = false;
    for (const auto& s : loadedPropPlacers) any = any || static_cast<bool>(s);
    if (!any) return;
    const Framing f = propsFraming();
    // The props view snaps nearly at once; its springs start from rest every step.
    const float smoothTime = CameraSmoothTime * engine::Time::timeScale();
    glm::vec3 velocity(0.0f);
    float orthoVelocity = 0.0f;
    const glm::vec3 here = _transform->position();
    setOrthoSize(smoothDamp(OrthoSize(), f.orthoSize, orthoVelocity, smoothTime, kPropsZoomSpeed, dt));
    _transform->setPosition(smoothDamp(here, f.position, velocity, smoothTime, kPropsMoveSpeed, dt));
}

void IngameCamera::follow(float dt) {
    engine::SceneObject* target = dollTarget();
    if (!target) return;
    const glm::vec3 goal = target->transform().position();
    const glm::vec3 here = _transform->position();
    _newPosition = smoothDamp(here, goal, _velocity, _time, kUnlimitedSpeed, dt);
    // The spring ran in z as well; putting the old depth back keeps the camera from sinking toward
    // the doll's plane.
    _newPosition.z = here.z;
    if (_shakeStrength > 0.0f && engine::Time::timeScale() > 0.0f) {
        _newPosition.x += shakeRng_.range(-_shakeStrength, _shakeStrength);
        _newPosition.y += shakeRng_.range(-_shakeStrength, _shakeStrength);
    }
    _transform->setPosition(_newPosition);
    // The distance includes the jitter and the gap in depth. With a starting size of 8, a distance
    // of 5 and _zoom 0.2 the size is 8 × 2 = 16, then 0.7 of that, 11.2, capped at maxZoom.
    const float distance = glm::length(goal - _newPosition);
    _newOrtho = _originOrtho * (distance * _zoom + 1.0f);
    _newOrtho = std::clamp(_newOrtho * 0.7f, 0.0f, maxZoom);
    setOrthoSize(smoothDamp(OrthoSize(), _newOrtho, _orthoVelocity, _time, kUnlimitedSpeed, dt));
}

} // namespace game
