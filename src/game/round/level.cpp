/*
 * Keeps the level's prop slots and brings the field back to its starting condition between rounds.
 * awake() collects the slots found under the level's object, and the other slot methods walk that
 * list, skipping references that have gone empty.
 */
#include "game/round/level.h"

#include "engine/core/scene.h"
#include "engine/render/shape_sprite.h"
#include "game/presentation/ingame_camera.h"
#include "game/ragdoll/ground_detector.h"
#include "game/round/level_hazard.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"

namespace game {

namespace {
void resetHazardsOf(engine::SceneObject& root) {
    // The search covers every component and casts each one, so a hazard of any component class is
    // found through the LevelHazard type.
    for (engine::Component* c : root.getComponentsInChildren<engine::Component>(true))
        if (auto* hazard = dynamic_cast<LevelHazard*>(c)) hazard->resetHazard();
}
const engine::Color kGroundColor = engine::Color::rgb255(75, 76, 78);
} // namespace

void Level::awake() {
    placers.clear();
    for (PropPlacer* p : object().getComponentsInChildren<PropPlacer>()) placers.emplace_back(p);
    hidePropPlacers();
    // One ground colour for every level, whatever the template painted.
    for (Ground* g : object().getComponentsInChildren<Ground>())
        if (auto* sprite = g->object().getComponent<engine::ShapeSprite>()) sprite->color = kGroundColor;
}

void Level::showPropPlacers() {
    for (auto& p : placers)
        if (p) p->Show();
}

void Level::hidePropPlacers() {
    for (auto& p : placers)
        if (p) p->Hide();
}

void Level::exportPropPlacers(IngameCamera* camera) {
    if (!camera) return;
    // Slots are appended to the camera's list without clearing it, so a second call adds them
    // again.
    for (auto& p : placers)
        if (p) camera->loadedPropPlacers.emplace_back(&p->object());
}

void Level::clearProps() {
    for (auto& p : placers)
        if (p) p->RemoveProp();
}

void Level::ResetLevel() {
    specialUnlock.doneFromStart = specialUnlock.rewardTaken();
    // Props are rebuilt before hazards are re-armed, so the re-arming reaches the props that will
    // be in the new round.
    for (auto& p : placers)
        if (p) p->ResetProp();
    resetHazardsOf(object());
    for (auto& p : placers)
        if (p && p->currentProp) resetHazardsOf(p->currentProp->object());
}

glm::vec3 Level::noVehicleSpawnPosition() const {
    // Without a spawn marker the doll starts at the level's own position.
    return noVehicleSpawn ? noVehicleSpawn->transform().position() : transform().position();
}

glm::vec3 Level::vehicleSpawnPosition() const {
    return vehicleSpawn ? vehicleSpawn->transform().position() : transform().position();
}

} // namespace game
