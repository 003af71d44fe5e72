#include "engine/core/scene.h"
#include "game/game_components.h"
#include "game/progression/game_flow_data.h"

#include <gtest/gtest.h>

namespace {

std::string order(const std::vector<game::LevelEntry>& levels) {
    std::string out;
    for (const auto& l : levels) out += l.levelName;
    return out;
}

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
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            data.levelList.push_back(
                {static_cast<int>(i), c.prices[i], std::string(1, char('A' + i)), nullptr});
        data.SortLevels();
        EXPECT_EQ(order(data.levelList), c.sorted);
    }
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
    EXPECT_EQ(data.levelPrefab, data.levelList.front().prefab);
}

} // namespace
