/*
 * Tests how an achievement's progress and state live as "progress:state" text in the settings
 * store, from parsing through counting and payout to the panel entry that shows them. State 0 is
 * still counting, 1 is ready to collect and 2 is collected. The fixture swaps in an in-memory
 * store and builds the catalogue holder with the player data as its child; tests then seed records
 * or the pool, report progress or collect, and check what comes out. A payout raises the coin
 * balance, and that rise is itself reported as progress to category 7.
 */
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/common/language_pack.h"
#include "game/progression/achievement_item.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <gtest/gtest.h>

namespace {

using game::AchievementRecord;
using game::GameAchievement;

engine::SettingsStore& store() { return engine::Settings::store(); }

// The catalogue holder with a pool of the test's own, the player data, and English texts.
struct AchievementTest : ::testing::Test {
    engine::SceneManager scenes;
    game::GameFlowData* data = nullptr;
    game::PlayerPersistentData* player = nullptr;

    void SetUp() override {
        // The store goes in before the holders are built, so they start on an empty one and leave
        // no file behind.
        engine::Settings::useInMemory();
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        player = &holder.createChild("PlayerData").addComponent<game::PlayerPersistentData>();
        data->selectedLangpack = game::LanguagePack({{"scorepoints", "Score {0} points"},
                                                     {"earncoins", "Earn {0} coins"},
                                                     {"collect", "Collect"},
                                                     {"completed", "Completed"}});
    }
    // An absent key reads as 0:0 here, just like a stored zero record; a test that must tell the
    // two apart asks store().has() instead.
    AchievementRecord stored(const std::string& key) {
        return game::parseAchievementRecord(store().getString(key, "0:0"));
    }
};

TEST(AchievementRecord, ReadsProgressAndStateAndKeepsWhatStillReadsOfADamagedRecord) {
    // The two halves are judged apart. In "12:x" the 12 is kept and the state falls to 0; in the
    // twenty-digit case the number overflows 64 bits, so progress falls to 0 while state 1 is
    // kept. 5000000000 is past 32 bits and must come through whole. Empty text gives the same
    // values as "0:0" but counts as damaged.
    struct Case {
        const char* text;
        AchievementRecord read;
        bool damaged;
    } cases[] = {
        {"0:0", {0, 0}, false},
        {"12:1", {12, 1}, false},
        {"5000000000:2", {5000000000LL, 2}, false},
        {" 7 : 0 ", {7, 0}, false},
        // Altered outside the game: each half that still reads is kept.
        {"12:x", {12, 0}, true},
        {"x:2", {0, 2}, true},
        {"12:7", {12, 0}, true}, // no such state
        {"-3:1", {0, 1}, true},
        {"12", {12, 0}, true},
        {"", {0, 0}, true},
        {"99999999999999999999:1", {0, 1}, true},
    };
    for (const Case& c : cases) {
        // Starts false for each case, so a flag raised by one damaged text cannot carry into the
        // next.
        bool damaged = false;
        EXPECT_EQ(game::parseAchievementRecord(c.text, &damaged), c.read) << c.text;
        EXPECT_EQ(damaged, c.damaged) << c.text;
    }
    EXPECT_EQ(game::formatAchievementRecord({5000000000LL, 1}), "5000000000:1");
}

TEST_F(AchievementTest, ProgressCountsUpToTheThresholdAndThenStops) {
    // The arguments are the category, the threshold, the reward in coins and the store key.
    const GameAchievement a(1, 10, 100, "A");
    EXPECT_EQ(a.currentPlayingAmount(), 0) << "an absent key reads as 0:0";
    EXPECT_EQ(a.currentState(), 0);
    a.UpdateAchievement(4);
    EXPECT_EQ(stored("A"), (AchievementRecord{4, 0}));
    a.UpdateAchievement(6); // reaching the threshold exactly is enough
    EXPECT_EQ(stored("A"), (AchievementRecord{10, 1}));
    a.UpdateAchievement(3);
    EXPECT_EQ(stored("A"), (AchievementRecord{10, 1}));

    // Seeding 7 lets a single report cross the threshold: 7 + 5 = 12 is stored whole, not cut to
    // 10.
    store().setString("B", "7:0");
    const GameAchievement b(1, 10, 100, "B");
    b.UpdateAchievement(5); // may stay above the threshold
    EXPECT_EQ(stored("B"), (AchievementRecord{12, 1}));

    store().setString("C", "3:2");
    GameAchievement(1, 10, 100, "C").UpdateAchievement(50);
    EXPECT_EQ(store().getString("C"), "3:2") << "a collected achievement ignores reports";
}

TEST_F(AchievementTest, ADamagedStoredRecordIsToldOnceAndCountsOnFromWhatStillReads) {
    store().setString("A", "40:banana");
    const GameAchievement a(1, 100, 0, "A");
    // Capture begins before the first read so that no report is missed. The two reads and the
    // update all find the same bad text, yet one line in all may quote it.
    engine::LogCapture log;
    EXPECT_EQ(a.currentPlayingAmount(), 40);
    EXPECT_EQ(a.currentState(), 0);
    a.UpdateAchievement(5);
    EXPECT_EQ(store().getString("A"), "45:0") << "the next write is a good record again";
    int told = 0;
    for (const std::string& line : log.lines())
        if (line.find("\"A\"") != std::string::npos && line.find("40:banana") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(player->Coin(), 0) << "nothing else is touched";
}

TEST_F(AchievementTest, ReportsAdvanceEveryAchievementOfTheCategoryAndTellTheMenu) {
    // Both entries of category 1 get the full 600: S1 stays at state 0 below its 1000, S2 passes
    // 500 and moves to state 1.
    data->achievementPool = {{1, 1000, 100, "S1"}, {2, 5, 100, "B"}, {1, 500, 200, "S2"}};
    int told = 0;
    engine::Subscription menu = data->OnAchievementUpdate.subscribe([&] { ++told; });
    data->UpdateAchievement(1, 600);
    EXPECT_EQ(stored("S1"), (AchievementRecord{600, 0}));
    EXPECT_EQ(stored("S2"), (AchievementRecord{600, 1}));
    EXPECT_EQ(stored("B"), (AchievementRecord{0, 0}));
    data->UpdateAchievement(42, 5); // no such category: nothing changes, the menu still hears it
    EXPECT_EQ(told, 2);
    // stored() would give 0:0 either way; has() shows that no record was written for the untouched
    // category.
    EXPECT_FALSE(store().has("B"));

    data->achievementPool.clear();
    EXPECT_EQ(data->CountComplete(), 0);
}

TEST_F(AchievementTest, TakingARewardPaysItOnceReportsTheCoinsAndCollectsTheWholeCategory) {
    // Two achievements of category 1, one of them not yet at its threshold; category 7 counts coins.
    data->achievementPool = {{1, 100, 500, "S1"}, {1, 900, 250, "S2"}, {7, 100000, 10, "C"}};
    // Written straight to the store, not through the player data, so these 1000 coins are not
    // reported as earned and C still counts from 0.
    store().setInt("Coin", 1000);
    // Leaves S1 at 100:1 and S2 at 100:0, since 100 is short of 900.
    data->UpdateAchievement(1, 100);
    ASSERT_EQ(stored("S1").state, 1);
    std::vector<int> heard;
    engine::Subscription coins = player->OnCoinChange.subscribe([&](int v) { heard.push_back(v); });

    data->TakeAchievement(1);
    EXPECT_EQ(player->Coin(), 1750) << "both rewards, whatever the state of the second";
    // 1000 + 500, then + 250: each reward is a credit of its own, announced in pool order.
    EXPECT_EQ(heard, (std::vector<int>{1500, 1750}));
    EXPECT_EQ(stored("C").progress, 750) << "the rewards count as coins earned";
    EXPECT_EQ(stored("S1").state, 2);
    EXPECT_EQ(stored("S2"), (AchievementRecord{100, 2}));
    // S1 and S2 count; C, at 750 of 100000, does not.
    EXPECT_EQ(data->CountComplete(), 2);

    // A second collection (another copy of the game showed the button too) pays nothing more.
    data->TakeAchievement(1);
    EXPECT_EQ(player->Coin(), 1750);
}

// The texts come from the pack chosen in SetUp(). detailDesc() puts the threshold in place of {0},
// while achieDesc() returns the text with the placeholder still in it. Category 12 has no text of
// its own and falls back to a fixed one.
TEST_F(AchievementTest, DescriptionsComeFromThePackWithTheThreshold) {
    EXPECT_EQ(GameAchievement(1, 400000, 0, "S").detailDesc(), "Score 400000 points");
    EXPECT_EQ(GameAchievement(7, 50, 0, "C").achieDesc(), "Earn {0} coins");
    EXPECT_EQ(GameAchievement(12, 3, 0, "X").detailDesc(), "Test Description");
    EXPECT_EQ(GameAchievement::descriptionKey(9), "purchasecointime");
}

// The entry of the panel, as it shows each state and collects.
struct AchievementItemTest : AchievementTest {
    game::AchievementItem* item = nullptr;
    engine::Label *desc = nullptr, *button = nullptr, *prize = nullptr;
    engine::Sprite *icon = nullptr, *background = nullptr;
    engine::Button* hit = nullptr;
    engine::Widget* bar = nullptr;

    void SetUp() override {
        // The base runs first: it makes the store, the player data and the texts that the entry
        // shows.
        AchievementTest::SetUp();
        auto& o = scenes.current().createObject("Entry");
        o.addComponent<engine::Widget>();
        item = &o.addComponent<game::AchievementItem>();
        auto child = [&o](const char* name) -> engine::SceneObject& { return o.createChild(name); };
        item->lbDesc = desc = &child("Desc").addComponent<engine::Label>();
        item->lbButton = button = &child("ButtonText").addComponent<engine::Label>();
        item->lbPrize = prize = &child("Prize").addComponent<engine::Label>();
        item->sprIcon = icon = &child("Icon").addComponent<engine::Sprite>();
        auto& buttonObject = child("Button");
        item->achiButton = background = &buttonObject.addComponent<engine::Sprite>();
        item->buttonCol = hit = &buttonObject.addComponent<engine::Button>();
        item->prog = bar = &child("Bar").addComponent<engine::Widget>();
        bar->setSize({384.0f, 20.0f});
        // Starts at half size so that a test can see SetItem() put the scale back to 1.
        o.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    }
};

TEST_F(AchievementItemTest, ShowsEachStateWithItsButtonAndBar) {
    // A full bar is 384 wide, so 5 of 10 gives 192, and 12 of 10 is held at 384.
    const GameAchievement a(1, 10, 300, "S");
    struct Case {
        const char* record;
        const char* button;
        const char* sprite;
        bool collectable;
        float barWidth;
    } cases[] = {
        {"0:0", "0/10", "btn_xam", false, 0.0f},
        {"5:0", "5/10", "btn_xam", false, 192.0f},
        {"12:1", "Collect", "btn_xanh_duong", true, 384.0f},
        {"12:2", "Completed", "btn_xanh", false, 384.0f},
    };
    for (const Case& c : cases) {
        // One achievement object serves every case and only its stored record changes, so
        // SetItem() has to read the store afresh each time.
        store().setString("S", c.record);
        item->SetItem(a);
        SCOPED_TRACE(c.record);
        EXPECT_EQ(item->id, 1);
        EXPECT_EQ(desc->text(), "Score 10 points");
        EXPECT_EQ(prize->text(), "300");
        EXPECT_EQ(icon->spriteName(), "achie1");
        EXPECT_EQ(button->text(), c.button);
        EXPECT_EQ(background->spriteName(), c.sprite);
        EXPECT_EQ(hit->hitAreaEnabled(), c.collectable);
        EXPECT_FLOAT_EQ(bar->size().x, c.barWidth);
        EXPECT_EQ(item->transform().localScale(), glm::vec3(1.0f));
    }
    // Halves go to even: 384 × 1/768 is exactly 0.5.
    EXPECT_EQ(game::AchievementItem::progressWidth(1, 768), 0);
    // 384 × 3/768 is 1.5, which goes up to the even 2, while the 0.5 above goes down to 0.
    EXPECT_EQ(game::AchievementItem::progressWidth(3, 768), 2);
    EXPECT_EQ(game::AchievementItem::progressWidth(-5, 10), 0);
}

TEST_F(AchievementItemTest, CollectingPaysAndShowsTheEntryCompleted) {
    data->achievementPool = {{1, 10, 300, "S"}};
    store().setString("S", "10:1");
    item->SetItem(data->achievementPool[0]);
    ASSERT_TRUE(hit->hitAreaEnabled());
    // The message reaches the component by name through its object. The test does not call
    // SetItem() again, so the entry has to redraw itself after paying.
    item->object().sendMessage("TakePrize");
    EXPECT_EQ(player->Coin(), 300);
    EXPECT_EQ(button->text(), "Completed");
    EXPECT_EQ(background->spriteName(), "btn_xanh");
    EXPECT_FALSE(hit->hitAreaEnabled());
}

} // namespace
