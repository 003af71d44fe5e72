#pragma once

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace game {

class RoundContext;

// Drives the gameplay scene's orthographic camera. Normally it springs after the doll's spine and
// zooms out the farther the doll runs ahead; while props are placed it frames the level's prop
// slots instead. It works once per physics step so that it moves in step with the bodies.
class IngameCamera : public engine::Component {
public:
    engine::Ref<RoundContext> gc;
    float _time = 0.1f;
    float _zoom = 0.2f;
    engine::Transform* _transform = nullptr;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _newPosition{0.0f};
    float _originOrtho = 8.0f;
    float _newOrtho = 0.0f;
    float _orthoVelocity = 0.0f;
    float _shakeStrength = 0.0f;
    bool propsView = false;
    engine::Ref<engine::Camera> cam;
    float CameraSmoothTime = 0.01f;
    std::vector<engine::Ref<engine::SceneObject>> loadedPropPlacers;
    float maxZoom = 40.0f;

    float TimeZoom() const { return _time; }
    void setTimeZoom(float t) { _time = t; }
    float OrthoSize() const;
    void setOrthoSize(float size);
    // The doll's follow point, or nothing without a doll.
    engine::SceneObject* dollTarget() const;

    // Jitters the follow for `duration` game seconds. Shakes are not stacked: the end of any shake
    // stops the jitter, and a later shake sets the strength of a running one.
    void Shake(float duration, float strength);

    // Where the props view wants the camera and how large its view, for the current slots. Needs
    // at least one slot.
    struct Framing {
        glm::vec3 position{0.0f};
        float orthoSize = 0.0f;
    };
    Framing propsFraming() const;

    void awake() override;
    void fixedUpdate() override;

    // Seeds the jitter (it never draws from the game's own random numbers).
    void setShakeSeed(std::uint64_t seed) { shakeRng_.setSeed(seed); }

private:
    engine::Task shakeFor(float duration);
    void framePropSlots(float dt);
    void follow(float dt);

    engine::RandomGenerator shakeRng_{0x5eedcafe};
};

} // namespace game
