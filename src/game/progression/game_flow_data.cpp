/*
 * Loads what the game offers and answers questions about it: language packs, shop pools, levels
 * and achievements. Waking claims the single instance, then loads the packs; the catalogue and
 * achievement files are loaded by separate calls. Catalogue loading reads an entry's identity at
 * once and wraps its template in a LazyPrefab, which builds on first use and remembers the result,
 * even a failed one. Achievement definitions stay in the pool here, while their progress is read
 * from and written to the settings store.
 */
#include "game/progression/game_flow_data.h"

#include "engine/content/content_error.h"
#include "engine/content/field_reader.h"
#include "engine/content/field_table.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "game/ads/ad_texts.h"
#include "game/progression/player_persistent_data.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace game {

// A null template leaves the handle without any state, so get() returns its shared empty pointer;
// a real one starts out done, with no loader to run.
LazyPrefab::LazyPrefab(std::shared_ptr<const engine::Template> made)
    : state_(made ? std::make_shared<State>(State{{}, std::move(made), true}) : nullptr) {}

LazyPrefab::LazyPrefab(Loader load)
    : state_(std::make_shared<State>(State{std::move(load), nullptr, false})) {}

const std::shared_ptr<const engine::Template>& LazyPrefab::get() const {
    // Static because get() returns a reference, which must still be valid when there is no state
    // to refer into.
    static const std::shared_ptr<const engine::Template> none;
    if (!state_) return none;
    if (!state_->done) {
        // Done first: a loader that fails, or asks again while it works, is not run twice.
        state_->done = true;
        // A nested get() during the load finds done set and returns the template pointer while it
        // is still null; the loader itself lives in this local and goes away once it has run.
        Loader load = std::move(state_->load);
        state_->made = load ? load() : nullptr;
    }
    return state_->made;
}

std::ostream& operator<<(std::ostream& out, const LazyPrefab& p) {
    // Asked first because testing p as a bool builds the template, and printing must not set off a
    // load.
    if (!p.loaded()) return out << "(not built yet)";
    return out << (p ? p->file() : std::string("(none)"));
}

// Returns a pointer into the pool, or null for an unknown id; adding to or erasing from the pool
// can invalidate it.
const CatalogueEntry* getPrefab(const std::vector<CatalogueEntry>& pool, int id) {
    for (const auto& e : pool)
        if (e.id == id) return &e;
    return nullptr;
}

void GameFlowData::awake() {
    // A holder that does not get the claim stops here, before it could replace the text source or
    // be kept across scenes.
    if (!claimInstance()) return;
    // Looked up at each read, so the service never holds on to a holder that is gone.
    AdTexts::setSource([]() -> const LanguagePack* {
        const GameFlowData* data = GameFlowData::instance();
        return data ? &data->selectedLangpack : nullptr;
    });
    LoadLanguagleFile();
    object().dontDestroyOnLoad();
    SortLevels();
}

void GameFlowData::onDestroy() { releaseInstance(); }

void GameFlowData::LoadLanguagleFile() {
    LoadLanguagleFile(languageOverride.empty() ? systemLanguage() : languageOverride);
}

void GameFlowData::LoadLanguagleFile(const std::string& language) {
    auto load = [](const std::string& path, const LanguagePack* fallback) {
        std::vector<std::string> problems;
        LanguagePack pack = LanguagePack::load(path, fallback, problems);
        for (const std::string& p : problems)
            engine::Log::error("language pack: {}{}", p, fallback ? "; English is shown instead" : "");
        return pack;
    };
    // English comes first because the other four packs take it as their fallback for missing
    // texts.
    langEN = load(langEngPack, nullptr);
    langRUS = load(langRusPack, &langEN);
    langGER = load(langGerPack, &langEN);
    langSPN = load(langSpnPack, &langEN);
    langITA = load(langItaPack, &langEN);
    const std::string chosen = packForLanguage(language);
    selectedLangpack = chosen == "de"   ? langGER
                       : chosen == "it" ? langITA
                       : chosen == "ru" ? langRUS
                       : chosen == "es" ? langSPN
                                        : langEN;
}

namespace {
// The identity fields (id, price, name) of a template's root component of the given kind (or of a
// type that counts as it, as a cannon counts as a vehicle), read with their JSON path in the file.
// Only the head of the file is read: its name and its root's components.
std::optional<engine::FieldReader> identityBlock(const nlohmann::json& head, const std::string& file,
                                                 const std::vector<std::string>& types) {
    const auto blocks = head.find("components");
    if (blocks == head.end() || !blocks->is_array()) return std::nullopt;
    // The index becomes part of the reader's path, so a fault in the third component is reported
    // under "/components/2". The reader is made from a block inside head, and both callers keep
    // head alive for as long as they use it.
    for (std::size_t i = 0; i < blocks->size(); ++i) {
        const nlohmann::json& b = (*blocks)[i];
        if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) continue;
        for (const auto& type : types)
            if (engine::componentCountsAs(b["type"].get<std::string>(), type))
                return engine::FieldReader(b, file, "/components/" + std::to_string(i));
    }
    return std::nullopt;
}

nlohmann::json headOf(const std::string& file) {
    return engine::Resources::loadJsonMembers(file, {"name", "components"});
}

std::string nameIn(const nlohmann::json& head) {
    const auto name = head.find("name");
    return name != head.end() && name->is_string() ? name->get<std::string>() : std::string();
}
} // namespace

void GameFlowData::loadCatalogue(const std::string& file) {
    // Outside any try block, so an unreadable catalogue file ends the load with an exception,
    // while faults in single lists or entries are caught and logged further down.
    const nlohmann::json json = engine::Resources::loadJson(file);
    const engine::FieldReader cat(json, file, "");
    cat.allowOnly({"levels", "dolls", "vehicles", "kits", "props", "comment"});

    // A broken entry is left out with a message naming its file; the rest stays playable.
    auto entryPaths = [&](const std::string& key) {
        std::vector<std::string> paths;
        if (!cat.has(key)) {
            // Kits and props are extras; a catalogue without dolls, vehicles or levels is a slip.
            if (key == "dolls" || key == "vehicles" || key == "levels")
                engine::Log::error("catalogue: {}; nothing of \"{}\" is offered",
                                   engine::ContentError(file, "", "has no \"" + key + "\" list").what(), key);
            return paths;
        }
        try {
            paths = cat.strings(key);
        } catch (const engine::ContentError& e) {
            engine::Log::error("catalogue: {}; nothing of \"{}\" is offered", e.what(), key);
        }
        return paths;
    };
    auto leftOut = [](const std::string& key, const std::string& path, const std::exception& e) {
        engine::Log::error("catalogue: the {} entry \"{}\" is left out: {}", key, path, e.what());
    };
    // The entry's file by its catalogue path, checked to exist now so a slip in the catalogue is
    // told at start.
    auto entryFile = [&](const std::string& key, std::size_t i, const std::string& path) {
        std::string f = path;
        if (std::filesystem::path(f).extension().empty()) f += ".json";
        // Tested before exists(), so a path leading out of the content folder is refused without
        // being looked up.
        if (!engine::Resources::isSafePath(f))
            throw engine::ContentError(f, "", "refused: a content path must stay inside the content folder");
        // Names the catalogue and the place in its list, such as "/dolls/3", since the slip is
        // there and not in a template.
        if (!engine::Resources::exists(f))
            throw engine::ContentError(file, "/" + key + "/" + std::to_string(i),
                                       "no template at \"" + path + "\"");
        return f;
    };
    auto leftOutMod = [](const std::string& key, const std::string& path, const std::exception& e) {
        engine::Log::error("mods: the {} file \"{}\" is left out: {}", key, path, e.what());
    };
    // Parsed and built once, the first time it is needed, so that one which cannot become a copy
    // never reaches a round; a shop list builds its entries' pictures, and so their templates, before
    // it shows them.
    auto entryTemplate = [leftOut, leftOutMod](const std::string& key, const std::string& path) {
        // The captures are copies because the loader can run after loadCatalogue has returned and
        // its locals are gone.
        return LazyPrefab([key, path, leftOut, leftOutMod]() -> std::shared_ptr<const engine::Template> {
            try {
                auto t = engine::Resources::loadTemplate(path);
                if (!t) throw engine::ContentError(path, "", "no such content file");
                // A build problem is thrown so that it meets the same catch as a parse error:
                // logged once, then remembered by the LazyPrefab as a null template.
                if (auto problem = engine::buildProblem(*t)) throw std::runtime_error(*problem);
                return t;
            } catch (const std::exception& e) {
                if (engine::Resources::isModPath(path))
                    leftOutMod(key, path, e);
                else
                    leftOut(key, path, e);
                return nullptr;
            }
        });
    };

    // Player content joins after the shipped entries: every template of the mods folder's
    // matching folder, in name order. One that clashes with an id already offered is left out.
    auto modPaths = [](const std::string& key) {
        if (engine::Resources::modsRoot().empty()) return std::vector<std::string>{};
        return engine::Resources::list(std::string(engine::Resources::kModsPrefix) + key, ".json");
    };

    auto loadPool = [&](const std::string& key, const std::vector<std::string>& types) {
        std::vector<CatalogueEntry> pool;
        const auto paths = entryPaths(key);
        const auto mods = modPaths(key);
        // One index runs over both lists: with 3 shipped paths and 2 mods, i of 3 and 4 reads
        // mods[0] and mods[1]. Shipped entries therefore enter the pool first and keep their ids
        // against a clashing mod.
        for (std::size_t i = 0; i < paths.size() + mods.size(); ++i) {
            const bool mod = i >= paths.size();
            const std::string& path = mod ? mods[i - paths.size()] : paths[i];
            try {
                const std::string f = entryFile(key, i, path);
                const nlohmann::json head = headOf(f);
                const auto found = identityBlock(head, f, types);
                if (!found)
                    throw engine::ContentError(f, "/components", "the root needs an identity component");
                const engine::FieldReader& r = *found;
                CatalogueEntry e{r.integer("id"), r.integer("price", 0), r.string("itemName", nameIn(head)),
                                 entryTemplate(key, path)};
                if (e.id < 0) r.fail("id", "catalogue ids are 0 or more");
                // Only this pool is searched, so a doll and a vehicle may both have id 1.
                if (getPrefab(pool, e.id))
                    r.fail("id", "the id " + std::to_string(e.id) + " is used twice in " + key);
                pool.push_back(std::move(e));
            } catch (const std::exception& e) {
                if (mod)
                    leftOutMod(key, path, e);
                else
                    leftOut(key, path, e);
            }
        }
        return pool;
    };
    dollPoolPrefab = loadPool("dolls", {"Doll"});
    vehiclePoolPrefab = loadPool("vehicles", {"Vehicle"});
    kitPoolPrefab = loadPool("kits", {"Kit"});
    propPoolPrefab = loadPool("props", {"Prop"});

    // Cleared before the loop because findLevel looks for duplicates in levelList itself, unlike
    // the pools, which are built in a local and then assigned.
    levelList.clear();
    const auto levelPaths = entryPaths("levels");
    const auto levelMods = modPaths("levels");
    for (std::size_t i = 0; i < levelPaths.size() + levelMods.size(); ++i) {
        const bool mod = i >= levelPaths.size();
        const std::string& path = mod ? levelMods[i - levelPaths.size()] : levelPaths[i];
        try {
            const std::string f = entryFile("levels", i, path);
            const nlohmann::json head = headOf(f);
            const auto found = identityBlock(head, f, {"Level"});
            if (!found)
                throw engine::ContentError(f, "/components", "a level's root needs a Level component");
            const engine::FieldReader& r = *found;
            LevelEntry e{r.integer("levelID"), r.integer("price", 0), r.string("levelName", nameIn(head)),
                         entryTemplate("levels", path), mod};
            if (findLevel(e.levelID))
                r.fail("levelID", "the level id " + std::to_string(e.levelID) + " is used twice");
            levelList.push_back(std::move(e));
        } catch (const std::exception& e) {
            if (mod)
                leftOutMod("levels", path, e);
            else
                leftOut("levels", path, e);
        }
    }
    // Sorted before the default is taken, so the front is the lowest-priced shipped level, or the
    // lowest-priced mod when no shipped one was loaded. A level already chosen is kept.
    SortLevels();
    if (!levelPrefab && !levelList.empty()) levelPrefab = levelList.front().prefab;
}

void GameFlowData::checkCatalogue() {
    // Testing a prefab as a bool builds its template, so this pass does the whole parse and check;
    // pointers handed out earlier by getPrefab or findLevel may not survive the erasing.
    for (auto* pool : {&dollPoolPrefab, &vehiclePoolPrefab, &kitPoolPrefab, &propPoolPrefab})
        std::erase_if(*pool, [](const CatalogueEntry& e) { return !e.prefab; });
    std::erase_if(levelList, [](const LevelEntry& l) { return !l.prefab; });
}

void GameFlowData::SortLevels() {
    // The players' own levels stay after the shipped ones, each group sorted by price.
    const auto firstMod =
        std::stable_partition(levelList.begin(), levelList.end(), [](const LevelEntry& l) { return !l.mod; });
    // Not stable within equal prices: A at 5, B at 5, C at 3 becomes C, B, A, because C changes
    // places with A. A different sort could list ties in another order.
    auto exchangeSort = [](auto begin, auto end) {
        for (auto i = begin; i != end; ++i)
            for (auto j = std::next(i); j != end; ++j)
                if (j->price < i->price) std::iter_swap(i, j);
    };
    exchangeSort(levelList.begin(), firstMod);
    exchangeSort(firstMod, levelList.end());
}

const LevelEntry* GameFlowData::findLevel(int levelID) const {
    for (const auto& l : levelList)
        if (l.levelID == levelID) return &l;
    return nullptr;
}

bool GameFlowData::chooseLevel(int levelID) {
    const LevelEntry* l = findLevel(levelID);
    if (!l) return false;
    // The handle is copied out, so the choice does not depend on the list entry staying where it
    // is.
    levelPrefab = l->prefab;
    return true;
}

void GameFlowData::loadAchievements(const std::string& file) {
    // Emptied first, so a file that fails to load leaves no achievements from an earlier call.
    achievementPool.clear();
    // Without its achievements the game still plays; only the panel is empty.
    nlohmann::json json;
    // Declared outside the try together with json, because the loop below still reads through
    // them.
    std::vector<engine::FieldReader> entries;
    try {
        json = engine::Resources::loadJson(file);
        const engine::FieldReader root(json, file, "");
        root.allowOnly({"achievements", "comment"});
        entries = root.objects("achievements");
    } catch (const engine::ContentError& e) {
        engine::Log::error("achievements: {}; none are offered", e.what());
        return;
    }
    for (const engine::FieldReader& r : entries) {
        try {
            r.allowOnly({"achieID", "achieAmount", "achieReward", "achiePref", "comment"});
            GameAchievement a(r.integer("achieID"), r.integer("achieAmount"), r.integer("achieReward"),
                              r.string("achiePref"));
            if (a.achieID < 0) r.fail("achieID", "achievement ids are 0 or more");
            if (a.achieAmount < 1) r.fail("achieAmount", "a threshold is 1 or more");
            if (a.achieReward < 0) r.fail("achieReward", "a reward is 0 or more coins");
            // The key is the achievement's place in the player's save: it must be its own.
            if (a.achiePref.empty()) r.fail("achiePref", "the store key is empty");
            // rfind with position 0 matches only at the start: "UnlockMission:3" is refused,
            // "MyUnlockMission:3" is not.
            if (a.achiePref.rfind("UnlockMission:", 0) == 0)
                r.fail("achiePref", "keys starting \"UnlockMission:\" belong to the levels' missions");
            for (const StoredKey& k : kStoredKeys)
                if (k.key == a.achiePref)
                    r.fail("achiePref", "\"" + a.achiePref + "\" is a key of the player's data");
            // Only the store key must be unique; achieID may repeat, since reports and collection
            // treat it as a category. Of two entries with one key, the earlier stays.
            for (const GameAchievement& other : achievementPool)
                if (other.achiePref == a.achiePref)
                    r.fail("achiePref", "the key \"" + a.achiePref + "\" is used twice");
            achievementPool.push_back(std::move(a));
        } catch (const engine::ContentError& e) {
            engine::Log::error("achievements: an entry is left out: {}", e.what());
        }
    }
}

// With thresholds 100 and 1000 in one category, both at zero, a report of 150 adds 150 to each
// record, moving the first to state 1 and leaving the second counting. The event comes after the
// update call, so listeners that read the store do so after the write.
void GameFlowData::UpdateAchievement(int id, long long amount) {
    engine::Log::debug("achievement {} += {}", id, amount);
    // Every achievement of the category advances in one write, so they never drift apart.
    std::vector<GameAchievement> matching;
    for (const GameAchievement& a : achievementPool)
        if (a.achieID == id) matching.push_back(a);
    if (!matching.empty())
        engine::Settings::store().update([matching, amount](engine::SettingsStore& s) {
            for (const GameAchievement& a : matching) a.applyUpdate(s, amount);
        });
    OnAchievementUpdate.raise();
}

void GameFlowData::TakeAchievement(int id) {
    // A copy: paying the reward reports coins earned, which reaches this pool again.
    const std::vector<GameAchievement> pool = achievementPool;
    // Each match is paid through its own TakeReward; one that was already collected adds nothing,
    // so calling twice for an id pays once.
    for (const GameAchievement& a : pool)
        if (a.achieID == id) a.TakeReward();
}

int GameFlowData::CountComplete() const {
    int n = 0;
    // Counts from the store and not from a kept tally, so it reads one record per achievement on
    // each call.
    for (const GameAchievement& a : achievementPool)
        if (a.currentState() == 2) ++n;
    return n;
}

} // namespace game
