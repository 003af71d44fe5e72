#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/view.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {

class Scene;

// An orthographic camera looking along +z at the game plane from its object's position (depth
// about -10). The visible height is twice `orthographicSize`; the width follows the canvas.
// Rotation of the camera's object is ignored: the game's view never tilts.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::rgb255(52, 58, 70);
    // When set, the background is a gradient from `skyTop` at the top of the view to `skyBottom`.
    bool skyGradient = false;
    Color skyTop = Color::rgb255(120, 170, 215);
    Color skyBottom = Color::rgb255(214, 228, 236);

    // The camera the scene is drawn with: the first active one tagged "MainCamera", otherwise
    // the first active one, in hierarchy order. Nothing when the scene has no active camera.
    static Camera* main(const Scene& scene);

    View view(glm::vec2 viewport) const;
    float pixelsPerUnit(glm::vec2 viewport) const;
    // Screen points are pixels, y down, of a canvas of size `viewport`.
    glm::vec2 worldToScreen(glm::vec3 world, glm::vec2 viewport) const;
    // The world point under a screen point, on the plane z = `worldZ` (the game plane by default).
    glm::vec3 screenToWorld(glm::vec2 screen, glm::vec2 viewport, float worldZ = 0.0f) const;
    // World units visible across and down the canvas.
    glm::vec2 visibleSize(glm::vec2 viewport) const;
};

} // namespace engine
