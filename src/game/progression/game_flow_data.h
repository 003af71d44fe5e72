#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/progression/catalogue_entry.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// A level of the catalogue: its identity is read from the level template's Level component.
struct LevelEntry {
    int levelID = 0;
    int price = 0;
    std::string levelName;
    std::shared_ptr<const engine::Template> prefab;
};

// The catalogue holder: what the game offers, and the player's choice of level carried from the
// menu into the gameplay scene. One lives for the whole run.
class GameFlowData : public engine::Component {
public:
    // The registered holder; when none is registered, the first one found in the loaded scene.
    static GameFlowData* instance();

    std::shared_ptr<const engine::Template> levelPrefab;
    bool isFreeTrial = false;
    std::vector<LevelEntry> levelList;
    std::vector<CatalogueEntry> dollPoolPrefab;
    std::vector<CatalogueEntry> vehiclePoolPrefab;
    std::vector<CatalogueEntry> kitPoolPrefab;
    std::vector<CatalogueEntry> propPoolPrefab;
    bool loadLevelsList = false;
    int simulateCount = 0;

    void awake() override;

    // Fills the pools from content/catalogue.json (throws ContentError for a broken catalogue).
    void loadCatalogue(const std::string& file = "catalogue.json");
    void SortLevels();
    const LevelEntry* findLevel(int levelID) const;
    // Chooses the level to play next by id; false when there is no such level.
    bool chooseLevel(int levelID);

    // Achievements arrive with their own layer; until then reports are only counted.
    void UpdateAchievement(int id, long long amount);
    int achievementReports = 0;

private:
    static engine::Ref<GameFlowData> registered;
};

} // namespace game
