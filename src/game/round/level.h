#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

class IngameCamera;
class PropPlacer;

// The playing field: terrain, hazards, the doll's two start points, the prop slots and the bounds
// of the decoration scatter. It lives for the whole gameplay scene and is only ever reset.
class Level : public engine::Component {
public:
    int levelID = 0;
    int price = 0;
    std::vector<engine::Ref<PropPlacer>> placers;
    engine::Ref<engine::SceneObject> noVehicleSpawn;
    engine::Ref<engine::SceneObject> vehicleSpawn;
    std::string levelName;
    glm::vec2 xBound{-50.0f, 50.0f};
    glm::vec2 yBound{0.0f, 30.0f};

    bool hasPlacers() const { return !placers.empty(); }
    void showPropPlacers();
    void hidePropPlacers();
    void exportPropPlacers(IngameCamera* camera);
    void clearProps();
    // Ready for a new round: placed props rebuilt on their slots, hazards re-armed.
    void ResetLevel();

    glm::vec3 noVehicleSpawnPosition() const;
    glm::vec3 vehicleSpawnPosition() const;

    // Hazard kinds re-arm themselves through these when a level is reset (stray arrows and blades
    // removed, turrets and gloves reset). Each kind registers one, once.
    using HazardReset = std::function<void(engine::Scene&)>;
    static void addHazardReset(HazardReset reset);

    void awake() override;
};

} // namespace game
