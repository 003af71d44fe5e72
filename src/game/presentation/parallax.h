#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

#include <glm/glm.hpp>

namespace game {

// Scenery that trails the camera by a fraction of its travel, so far-off shapes drift slower than
// the ground and the view gains depth. 0 stays put like the ground; 1 rides with the camera.
class Parallax : public engine::Component {
public:
    float factor = 0.5f;

    void start() override;
    void lateUpdate() override;

private:
    glm::vec3 home_{0.0f};
    glm::vec2 cameraHome_{0.0f};
    engine::Ref<engine::Camera> camera_;
};

} // namespace game
