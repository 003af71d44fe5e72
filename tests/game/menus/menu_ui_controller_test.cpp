/*
 * Checks the level menu from two sides: the functions that turn a count and a total into a text, a
 * percentage and a bar width, and the level list itself, which is opened, bought from and played
 * on a free trial. The list tests share a fixture that builds a small scene by hand, with the
 * menu, its grid, the game data and the player, and a host that records its calls. Each list test
 * calls ShowLevels before it looks up an entry, then presses entries and reads the outcome from
 * the player and the game data.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "game/game_components.h"
#include "game/menus/level_item_ui.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <gtest/gtest.h>

namespace {

using game::LevelItemUI;
using game::MenuUIController;

TEST(MenuUIController, StatisticsAndCompletionBar) {
    struct Case {
        int count, total;
        const char* text;
        int percent, width;
    };
    const Case cases[] = {
        {3, 8, "3/8 (38%) earned", 38, 311}, // 37.5 rounds to the even 38; 38 × 8.2 = 311.6
        {1, 8, "1/8 (12%) earned", 12, 98},  // 12.5 rounds to the even 12
        {0, 8, "0/8 (0%) earned", 0, 0},
        {8, 8, "8/8 (100%) earned", 100, 820}, // the full bar, not one short of it
        {0, 0, "0/0 (0%) earned", 0, 0},       // an empty pool divides by nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MenuUIController::completedText(c.count, c.total, " earned"), c.text);
        EXPECT_EQ(MenuUIController::completedPercent(c.count, c.total), c.percent);
        EXPECT_EQ(MenuUIController::completedBarWidth(c.percent), c.width);
    }
}

// A menu controller with the real level entry template over a level list of the test's own.
struct LevelListTest : ::testing::Test {
    // Declared before the loop, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::GameFlowData* data = nullptr;
    game::PlayerPersistentData* player = nullptr;
    MenuUIController* menu = nullptr;
    engine::Grid* grid = nullptr;
    engine::RecordingHost* host = nullptr;

    void SetUp() override {
        engine::Time::reset();
        // Coins, purchases and best scores must neither come from a real save nor end up in one.
        engine::Settings::useInMemory();
        engine::registerUiComponents();
        game::registerMenuComponents();
        auto recording = std::make_unique<engine::RecordingHost>();
        // The raw pointer is taken before the move below, which leaves recording empty; the tests
        // read the recorded calls through it.
        host = recording.get();
        engine::HostActivity::setHost(std::move(recording));
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        player = &holder.addComponent<game::PlayerPersistentData>();
        auto level = engine::Resources::loadTemplate("levels/level0");
        ASSERT_TRUE(level);
        // Level 1 stands at index 2, behind the negatively priced 7, so an entry has to be found
        // by its id and not by its position.
        data->levelList = {
            {0, 0, "Training Ground", level}, {7, -1, "Hidden", level}, {1, 300, "Stairway Down", level}};

        auto& root = scenes.current().createObject("UI Root");
        auto& levels = root.createChild("LevelPanel");
        grid = &levels.createChild("Grid").addComponent<engine::Grid>();
        menu = &root.addComponent<MenuUIController>();
        menu->levelPanel = &levels;
        menu->levelGrid = grid;
        menu->levelItemPrefab = engine::Resources::loadTemplate("ui/level_item");
        ASSERT_TRUE(menu->levelItemPrefab);
        loop.runFrame(1.0 / 60.0);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        engine::Time::reset();
    }
    // Returns null for a level without an entry, which is how the hidden level is checked. The
    // list must exist, so call this only after ShowLevels.
    LevelItemUI* entry(int id) const {
        for (const auto& ref : *menu->lstLevelItem)
            if (ref && ref->id == id) return ref.get();
        return nullptr;
    }
};

TEST_F(LevelListTest, ListsPriceZeroButNeverANegativePriceAndIsBuiltOnce) {
    player->setBestScore(0, 500);
    menu->ShowLevels();
    menu->HideLevels();
    menu->ShowLevels();
    ASSERT_TRUE(menu->lstLevelItem);
    ASSERT_EQ(menu->lstLevelItem->size(), 2u);
    // Counting the grid's children as well catches a second opening that adds entries again: two
    // builds of two entries would leave four.
    EXPECT_EQ(grid->object().children().size(), 2u);
    ASSERT_NE(entry(0), nullptr);
    EXPECT_EQ(entry(7), nullptr);
    EXPECT_FALSE(entry(0)->locked()) << "level 0 is owned from the start";
    EXPECT_TRUE(entry(1)->locked());
    // An owned level with a best score shows it; a locked one has none to show.
    ASSERT_TRUE(entry(0)->labelBest && entry(1)->labelBest);
    EXPECT_TRUE(entry(0)->labelBest->object().activeSelf());
    EXPECT_EQ(entry(0)->labelBest->text(), data->selectedLangpack["best"] + ": 500");
    EXPECT_FALSE(entry(1)->labelBest->object().activeSelf());
    int adverts = 0;
    // Each matching call adds 1, so two openings give 2 although the entries were built once.
    for (const auto& call : host->calls) adverts += call.method == "ShowLevelsAD";
    EXPECT_EQ(adverts, 2) << "every opening asks for the interstitial";
}

TEST_F(LevelListTest, BuyingALevelWithExactlyItsPriceLeavesNoCoins) {
    menu->ShowLevels();
    LevelItemUI* stairs = entry(1);
    ASSERT_NE(stairs, nullptr);
    // One coin short of the price of 300: the press may change neither the lock nor the balance.
    player->setCoin(299);
    stairs->clickItem();
    EXPECT_TRUE(stairs->locked());
    EXPECT_EQ(player->Coin(), 299);
    player->setCoin(300);
    stairs->clickItem();
    EXPECT_FALSE(stairs->locked());
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_TRUE(player->hasShopItem("LEVEL1", 1));
    // A second press plays it instead of paying again.
    player->setCoin(300);
    stairs->clickItem();
    EXPECT_EQ(player->Coin(), 300);
    EXPECT_EQ(data->levelPrefab, stairs->connectingLevelPrefab);
    EXPECT_FALSE(data->isFreeTrial);
}

TEST_F(LevelListTest, TheFreeTrialPlaysALockedLevelWithoutOwningIt) {
    menu->ShowLevels();
    LevelItemUI* stairs = entry(1);
    ASSERT_NE(stairs, nullptr);
    stairs->watchVideoFreeTrial();
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.back().method, "LevelVideo");
    // The test plays the host's part here and sends the entry the message that reports back on the
    // video.
    stairs->object().sendMessage("LevelVideo_CallBack");
    EXPECT_TRUE(data->isFreeTrial);
    EXPECT_EQ(data->levelPrefab, stairs->connectingLevelPrefab);
    EXPECT_FALSE(player->hasShopItem("LEVEL1", 1));
    EXPECT_TRUE(stairs->locked());
}

} // namespace
