#include "game/presentation/parallax.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

void Parallax::start() {
    home_ = transform().localPosition();
    camera_ = engine::Camera::main(scene());
    if (const engine::Camera* cam = camera_.get()) {
        const glm::vec3 p = cam->transform().position();
        cameraHome_ = {p.x, p.y};
    }
}

void Parallax::lateUpdate() {
    // Finding the main camera walks the whole scene; the one found at the start is kept.
    const engine::Camera* cam = camera_.get();
    if (!cam) return;
    const glm::vec3 p = cam->transform().position();
    const glm::vec2 travel = glm::vec2(p.x, p.y) - cameraHome_;
    transform().setLocalPosition(home_ + glm::vec3(travel * factor, 0.0f));
}

} // namespace game
