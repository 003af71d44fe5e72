/*
 * Picks the scene's drawing camera and converts between world units and canvas pixels. Both
 * conversions go through a View built afresh from the object's position and the pixel scale, so a
 * round trip needs the same viewport both ways.
 */
#include "engine/render/camera.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace engine {

Camera* Camera::main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->object().compareTag("MainCamera")) return c;
        // Only a fallback: the loop goes on because a tagged camera may still follow.
        if (!first) first = c;
    }
    return first;
}

// Only the height sets the scale: 600 pixels at size 5 give 600 / (2 * 5) = 60 per unit.
float Camera::pixelsPerUnit(glm::vec2 viewport) const {
    // A size of zero or less would divide by zero; a tiny floor keeps the maths finite.
    return viewport.y / (2.0f * std::max(orthographicSize, 1e-4f));
}

View Camera::view(glm::vec2 viewport) const {
    const glm::vec3 p = transform().position();
    return View{{p.x, p.y}, pixelsPerUnit(viewport), viewport};
}

glm::vec2 Camera::worldToScreen(glm::vec3 world, glm::vec2 viewport) const {
    return view(viewport).toScreen({world.x, world.y});
}

glm::vec3 Camera::screenToWorld(glm::vec2 screen, glm::vec2 viewport, float worldZ) const {
    const glm::vec2 w = view(viewport).toWorld(screen);
    return {w.x, w.y, worldZ};
}

// One scale serves both axes, so 800x600 at size 5 shows about 13.3 by 10 units.
glm::vec2 Camera::visibleSize(glm::vec2 viewport) const {
    const float ppu = pixelsPerUnit(viewport);
    return viewport / ppu;
}

} // namespace engine
