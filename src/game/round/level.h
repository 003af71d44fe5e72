#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/progression/unlock_mission.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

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
    // The level's unlock mission; doneFromStart is refreshed at every reset.
    UnlockMission specialUnlock;
    glm::vec2 xBound{-50.0f, 50.0f};
    glm::vec2 yBound{0.0f, 30.0f};

    bool hasPlacers() const { return !placers.empty(); }
    void showPropPlacers();
    void hidePropPlacers();
    void exportPropPlacers(IngameCamera* camera);
    void clearProps();
    // Ready for a new round: the mission's doneFromStart refreshed, placed props rebuilt on their
    // slots, then every hazard of the level and of the slots' props re-armed (LevelHazard).
    void ResetLevel();

    glm::vec3 noVehicleSpawnPosition() const;
    glm::vec3 vehicleSpawnPosition() const;

    void awake() override;
};

} // namespace game
