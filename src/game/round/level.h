#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <glm/glm.hpp>

#include <string>

namespace game {

class IngameCamera;

// The playing field: terrain, hazards, the doll's two start points and the decoration bounds.
// Prop slots and hazard resets join it with the level layer; until then a level has no slots.
class Level : public engine::Component {
public:
    int levelID = 0;
    int price = 0;
    engine::Ref<engine::SceneObject> noVehicleSpawn;
    engine::Ref<engine::SceneObject> vehicleSpawn;
    std::string levelName;
    glm::vec2 xBound{-50.0f, 50.0f};
    glm::vec2 yBound{0.0f, 30.0f};

    bool hasPlacers() const { return false; }
    void showPropPlacers() {}
    void hidePropPlacers() {}
    void clearProps() {}
    void exportPropPlacers(IngameCamera*) {}
    void ResetLevel() {}

    glm::vec3 noVehicleSpawnPosition() const;
    glm::vec3 vehicleSpawnPosition() const;
};

} // namespace game
