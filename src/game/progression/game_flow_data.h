#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/common/language_pack.h"
#include "game/common/single_instance.h"
#include "game/progression/catalogue_entry.h"
#include "game/progression/game_achievement.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// A level of the catalogue: its identity is read from the level template's Level component.
struct LevelEntry {
    int levelID = 0;
    int price = 0;
    std::string levelName;
    LazyPrefab prefab;
    // From the mods folder: listed after the shipped levels.
    bool mod = false;
};

// The catalogue holder: what the game offers, and the player's choice of level carried from the
// menu into the gameplay scene. One lives for the whole run.
class GameFlowData : public engine::Component, public SingleInstance<GameFlowData> {
public:
    // The registered holder; when none is registered, the first one found in the loaded scene.
    // (The registered handle itself is `SingleInstance<GameFlowData>::instance`.)
    static GameFlowData* instance() { return lookup(); }

    LazyPrefab levelPrefab;
    bool isFreeTrial = false;
    std::vector<LevelEntry> levelList;
    std::vector<CatalogueEntry> dollPoolPrefab;
    std::vector<CatalogueEntry> vehiclePoolPrefab;
    std::vector<CatalogueEntry> kitPoolPrefab;
    std::vector<CatalogueEntry> propPoolPrefab;
    // Every achievement, in the order the panel shows them.
    std::vector<GameAchievement> achievementPool;
    bool loadLevelsList = false;
    int simulateCount = 0;

    // The five language packs as parsed, and the one every text of the run is read from.
    LanguagePack langEN, langRUS, langGER, langSPN, langITA;
    LanguagePack selectedLangpack;
    // Where the pack texts come from (content paths).
    std::string langEngPack = "lang/en.json";
    std::string langRusPack = "lang/ru.json";
    std::string langGerPack = "lang/de.json";
    std::string langSpnPack = "lang/es.json";
    std::string langItaPack = "lang/it.json";
    // The language the command line asked for ("en", "ru", "de", "es", "it"); empty: the system's.
    // Set by the run before the holder wakes (see ensurePersistentSystems).
    std::string languageOverride;

    void awake() override;
    void onDestroy() override;

    // Parses the five packs and selects one by `language` (a locale name such as "de_DE.UTF-8");
    // without one, by the command line's choice or else the system's language. A pack that does
    // not parse or lacks keys takes English for what it lacks, and says so in the log.
    void LoadLanguagleFile();
    void LoadLanguagleFile(const std::string& language);

    // Fills the pools from content/catalogue.json, reading of each entry only the identity at the
    // head of its file; the templates are parsed and checked when first built. An entry whose
    // identity is missing or broken is left out at once, one whose template does not build when it
    // is first built (both with a logged message); only a catalogue file that cannot be read at all
    // throws ContentError.
    void loadCatalogue(const std::string& file = "catalogue.json");
    // Builds every entry's template now and leaves out those that do not build, as the content check
    // does: what a shop lists after this can all be bought and played.
    void checkCatalogue();
    void SortLevels();
    const LevelEntry* findLevel(int levelID) const;
    // Chooses the level to play next by id; false when there is no such level.
    bool chooseLevel(int levelID);

    // Fills the achievement pool from a content file (content/achievements.json). An entry that is
    // broken is left out with a logged message; a file that cannot be read leaves the pool empty.
    void loadAchievements(const std::string& file = "achievements.json");

    // Advances every achievement of the category, then tells the listeners of
    // OnAchievementUpdate (the main menu refreshes its achievements panel when it is open).
    void UpdateAchievement(int id, long long amount);
    // Collects the reward of every achievement of the category.
    void TakeAchievement(int id);
    // How many achievements have had their reward collected.
    int CountComplete() const;
    // Raised after every UpdateAchievement, also for an id that matches nothing. The menu, which
    // sits above this layer, listens instead of being called.
    engine::Event<> OnAchievementUpdate;

private:
};

} // namespace game
