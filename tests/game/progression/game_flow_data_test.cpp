/*
 * Tests the catalogue holder: the order it sorts levels into, how it loads and picks entries, and
 * what it logs when a content file is damaged. The sorting tests fill the level list by hand and
 * need no files, while the loading tests register the game's components first and then read real
 * content. Tests of damaged files point the resource root at a temporary folder, load, and match
 * the captured log. That root is shared by the whole process, so each of them sets it back before
 * checking results.
 */
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/game_components.h"
#include "game/progression/game_flow_data.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// Joins the level names into one string, so a whole order can be compared at a glance; the tests
// use one-letter names for this.
std::string order(const std::vector<game::LevelEntry>& levels) {
    std::string out;
    for (const auto& l : levels) out += l.levelName;
    return out;
}

// An exchange sort swaps an entry with any later one that is cheaper, so equal prices can change
// order. With A 5, B 5, C 3, the first pass swaps A and C, giving C B A, and the equal B and A
// then stay put. A stable sort would give C A B and fail here.
TEST(GameFlowData, LevelsSortByPriceTheWayTheExchangeSortDoes) {
    struct Case {
        std::vector<int> prices;
        const char* sorted;
    } cases[] = {
        {{200, 0, 500, 0}, "BDAC"},
        {{5, 5, 3}, "CBA"}, // the two levels priced 5 change places
        {{}, ""},
        {{7}, "A"},
    };
    engine::Scene scene;
    auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
    for (const Case& c : cases) {
        data.levelList.clear();
        // Names follow the starting position (A, B, C and so on), so the sorted string shows where
        // each level came from. Sorting needs no prefab, hence the null.
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            data.levelList.push_back(
                {static_cast<int>(i), c.prices[i], std::string(1, char('A' + i)), nullptr});
        data.SortLevels();
        EXPECT_EQ(order(data.levelList), c.sorted);
    }
}

// The players' own levels stay after the shipped ones, however cheap; each group sorts as above.
TEST(GameFlowData, ModLevelsSortAfterTheShippedOnes) {
    engine::Scene scene;
    auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
    // Capitals are shipped levels and small letters are players' own. By price the shipped ones
    // give C, A and the others b, e, d, even though b costs nothing and A costs 200.
    const struct {
        const char* name;
        int price;
        bool mod;
    } levels[] = {{"A", 200, false}, {"b", 0, true}, {"C", 0, false}, {"d", 100, true}, {"e", 50, true}};
    // Every id is 0, so the ids cannot help decide the order.
    for (const auto& l : levels) data.levelList.push_back({0, l.price, l.name, nullptr, l.mod});
    data.SortLevels();
    EXPECT_EQ(order(data.levelList), "CAbed");
}

TEST(GameFlowData, TheCatalogueLoadsEveryPoolAndChoosesLevelsById) {
    game::registerGameComponents(); // each entry is built once while the catalogue loads
    engine::Scene scene;
    auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
    data.loadCatalogue();
    EXPECT_FALSE(data.dollPoolPrefab.empty());
    ASSERT_GE(data.vehiclePoolPrefab.size(), 2u);
    EXPECT_EQ(data.vehiclePoolPrefab[0].itemName, "Bicycle");
    EXPECT_NE(game::getPrefab(data.vehiclePoolPrefab, 1), nullptr);
    EXPECT_TRUE(data.chooseLevel(0));
    EXPECT_FALSE(data.chooseLevel(12345));
    // The failed choice of 12345 leaves the earlier one in place: level 0, which stands first in
    // the list.
    EXPECT_EQ(data.levelPrefab, data.levelList.front().prefab);
}

// Loading the catalogue reads only the heads of its entries' files: a run builds the level and the
// items it uses, however many the catalogue lists, and copies of an entry share its one template.
TEST(GameFlowData, TheCatalogueBuildsOnlyTheEntriesARunUses) {
    game::registerGameComponents();
    engine::Scene scene;
    auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
    data.loadCatalogue();
    // Counts the built templates across all four item pools and the level list. Asking loaded()
    // must not build anything itself, or the first check for 0 would fail.
    auto loaded = [&] {
        int n = 0;
        for (const auto* pool :
             {&data.dollPoolPrefab, &data.vehiclePoolPrefab, &data.kitPoolPrefab, &data.propPoolPrefab})
            for (const game::CatalogueEntry& e : *pool) n += e.prefab.loaded() ? 1 : 0;
        for (const game::LevelEntry& l : data.levelList) n += l.prefab.loaded() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(loaded(), 0);
    ASSERT_TRUE(data.chooseLevel(1));
    const game::CatalogueEntry* car = game::getPrefab(data.vehiclePoolPrefab, 9);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(loaded(), 0) << "choosing by id reads nothing more";
    // Testing a prefab for truth is what builds it, here and for the car on the next line.
    ASSERT_TRUE(data.levelPrefab);
    ASSERT_TRUE(car->prefab);
    // The count looks at the catalogue's own entries, not at data.levelPrefab, so reaching 2 shows
    // that the chosen level's handle shares its template with the list.
    EXPECT_EQ(loaded(), 2);
    EXPECT_EQ(data.levelPrefab, data.findLevel(1)->prefab);
    EXPECT_EQ(car->prefab->file(), "vehicles/oldcar.json");
}

// A catalogue that lost one of the lists a round needs says which, naming the file, rather than
// quietly offering nothing; the other lists still load.
TEST(GameFlowData, ACatalogueWithoutDollsVehiclesOrLevelsSaysSoNamingTheFile) {
    game::registerGameComponents();
    for (const char* key : {"dolls", "vehicles", "levels"}) {
        SCOPED_TRACE(key);
        testsupport::TempDir dir;
        // The full content is copied and just one list is then removed, so the files behind the
        // remaining lists can still be found.
        std::filesystem::copy(CRASHDOLL_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
        nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(dir.path() / "catalogue.json"));
        catalogue.erase(key);
        dir.write("catalogue.json", catalogue.dump());
        engine::Resources::setRoot(dir.path());
        engine::LogCapture log;
        engine::Scene scene;
        auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
        EXPECT_NO_THROW(data.loadCatalogue());
        // Goes back to the shipped content before the checks, because the temporary folder is
        // deleted at the end of each pass. The load above uses an EXPECT, which does not leave the
        // test early, so this line is still reached if it throws.
        engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
        bool said = false;
        for (const auto& line : log.lines())
            said = said || (line.find("catalogue.json") != std::string::npos &&
                            line.find(std::string("no \"") + key + "\" list") != std::string::npos);
        EXPECT_TRUE(said);
        EXPECT_FALSE(data.propPoolPrefab.empty()) << "the lists that are there still load";
    }
}

// A broken achievements file costs the player the panel's entries it breaks, never the game: each
// problem is told with the file and where, and the good entries still load.
TEST(GameFlowData, ABrokenAchievementEntryIsLeftOutSayingWhy) {
    const std::string good = R"({"achieID": 0, "achieAmount": 10, "achieReward": 5, "achiePref": "Good"})";
    // GOOD stands for the valid entry above, and a null file means that none is written. Where a
    // valid entry sits beside a bad one, exactly 1 must load. In the "used twice" case the second
    // entry repeats the key "Good", and the first one is kept.
    struct Case {
        const char* file;
        std::size_t loaded;
        const char* told;
    } cases[] = {
        {nullptr, 0, "no such content file"},
        {"{\"achievements\": [", 0, "not valid JSON"},
        {"{\"achievments\": []}", 0, "achievments"},
        {R"({"achievements": [GOOD, {"achieID": 1, "achieAmount": 0, "achieReward": 5, "achiePref": "B"}]})",
         1, "a threshold is 1 or more"},
        {R"({"achievements": [GOOD, {"achieID": 1, "achieAmount": 3, "achieReward": 5, "achiePref": "Good"}]})",
         1, "used twice"},
        {R"({"achievements": [GOOD, {"achieID": 7, "achieAmount": 3, "achieReward": 5, "achiePref": "Coin"}]})",
         1, "a key of the player's data"},
        {R"({"achievements": [GOOD, {"achieID": 2, "achieAmount": 3, "achieReward": 5, "achiePref": "UnlockMission:DOLL:1"}]})",
         1, "belong to the levels' missions"},
        {R"({"achievements": [GOOD, {"achieID": 2, "achieAmount": 3, "achiePref": "C"}]})", 1, "achieReward"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        if (c.file) {
            std::string text = c.file;
            // The search is case-sensitive, so it finds the placeholder and not the key "Good" in
            // the duplicate case.
            if (auto at = text.find("GOOD"); at != std::string::npos) text.replace(at, 4, good);
            dir.write("achievements.json", text);
        }
        engine::Resources::setRoot(dir.path());
        engine::LogCapture log;
        engine::Scene scene;
        auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
        EXPECT_NO_THROW(data.loadAchievements());
        engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        EXPECT_EQ(data.achievementPool.size(), c.loaded);
        bool said = false;
        // One line must hold both the file name and the reason; finding them on separate lines
        // does not count.
        for (const auto& line : log.lines())
            said = said || (line.find("achievements.json") != std::string::npos &&
                            line.find(c.told) != std::string::npos);
        EXPECT_TRUE(said) << c.told;
    }
}

} // namespace
