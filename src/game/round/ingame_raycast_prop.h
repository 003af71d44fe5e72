#pragma once

#include "engine/core/component.h"
#include "engine/physics/collision.h"

#include <glm/glm.hpp>

namespace game {

class PropPlacer;

// Picks the prop slot under a tap while props are being placed.
class IngameRaycastProp : public engine::Component {
public:
    engine::LayerMask propPlacerMask = engine::kAllLayers;

    // The tap is the last pointer event the interface handled, on the scene's main camera.
    void InteractScreen();
    // The same for a given screen point on a canvas of `viewport` pixels. Returns the slot chosen.
    PropPlacer* InteractScreen(glm::vec2 screen, glm::vec2 viewport);
};

} // namespace game
