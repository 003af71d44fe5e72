/*
 * Checks how a mission counts rounds, completes, pays its reward and is shown. The counting tests
 * build a mission by value, feed it scores through AddUnlock, and read the result from the
 * mission, from the in-memory settings store that keeps its count under prefKey, and from the
 * player component of the fixture. The last two tests turn to display: the reward text, and the
 * panel that shows it with the description and a tick. The fixture sets the language pack, so its
 * SetUp has to run before any mission text is asked for.
 */
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "game/common/language_pack.h"
#include "game/progression/game_achievement.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/panel_mission.h"
#include "game/progression/player_persistent_data.h"
#include "game/progression/unlock_mission.h"

#include <gtest/gtest.h>

namespace {

using game::MissionType;
using game::SHOP_TYPE;
using game::UnlockMission;

engine::SettingsStore& store() { return engine::Settings::store(); }

// The progress is no part of what is filled in here. It is stored under a key made of unlockType
// and unlockSID, so two missions built with the same pair share one count even if their type,
// amount or requireTime differ.
UnlockMission mission(MissionType type, int amount, int requireTime, SHOP_TYPE unlockType, int unlockSID) {
    UnlockMission m;
    m.missionType = type;
    m.amount = amount;
    m.requireTime = requireTime;
    m.unlockType = unlockType;
    m.unlockSID = unlockSID;
    return m;
}

struct UnlockMissionTest : ::testing::Test {
    engine::SceneManager scenes;
    game::GameFlowData* data = nullptr;
    game::PlayerPersistentData* player = nullptr;

    // AddUnlock gets neither data nor player as an argument and yet pays into this player, so both
    // components must exist before a mission is fed. Settings go to memory first, ahead of any
    // component that might read them.
    void SetUp() override {
        engine::Settings::useInMemory();
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        player = &holder.createChild("PlayerData").addComponent<game::PlayerPersistentData>();
        // {0} takes the mission's amount and {1} its requireTime: 1000 and 3 give "Score 1000
        // points 3 times", to which ToString adds the progress, such as "(3/3)".
        data->selectedLangpack =
            game::LanguagePack({{"unlockmissionscore", "Score {0} points {1} times"},
                                {"unlockmissionscorewithvehicle", "Score {0} with a vehicle {1} times"},
                                {"rewardtext", "Reward"},
                                {"coinamount", "coins"}});
    }
};

TEST_F(UnlockMissionTest, OnlyScoresAboveTheAmountCountAndTheThirdAddsTheReward) {
    UnlockMission m = mission(MissionType::Score, 1000, 3, SHOP_TYPE::DOLL, 2);
    EXPECT_EQ(m.prefKey(), "UnlockMission:DOLL:2");
    EXPECT_EQ(m.itemString(), "DOLL2");
    std::vector<std::pair<SHOP_TYPE, int>> completed;
    // The handle is declared after the vector its callback writes to, so it is destroyed before
    // that vector.
    engine::Subscription s =
        m.OnCompleteUnlockMission.subscribe([&](SHOP_TYPE t, int id) { completed.emplace_back(t, id); });
    // The rounds go to one mission, so the counts build up. 1000 only equals the amount and is
    // passed over, 1001 gives 1, 5000 gives 2, and 2000 gives 3, which meets requireTime and hands
    // over the item.
    struct Round {
        long long score;
        int count;
        bool owned;
    } rounds[] = {{1000, 0, false}, {1001, 1, false}, {5000, 2, false}, {2000, 3, true}};
    for (const Round& r : rounds) {
        m.AddUnlock(r.score, false);
        EXPECT_EQ(m.count(), r.count) << r.score;
        EXPECT_EQ(player->hasShopItem("DOLL2", 2), r.owned) << r.score;
    }
    EXPECT_TRUE(m.doneMission());
    EXPECT_TRUE(m.hasItemUnlocked());
    EXPECT_EQ(completed, (std::vector<std::pair<SHOP_TYPE, int>>{{SHOP_TYPE::DOLL, 2}}));
    EXPECT_EQ(m.ToString(), "Score 1000 points 3 times (3/3)");

    // Rounds go on counting; each adds the token again, which still reads once.
    m.AddUnlock(3000, false);
    m.AddUnlock(3000, false);
    EXPECT_EQ(store().getInt(m.prefKey(), 0), 5);
    // Completion is announced again for the fourth and fifth rounds, so a listener has to bear
    // repeated calls for the same item.
    EXPECT_EQ(completed.size(), 3u);
    const auto owned = player->listShopItemOwned();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "DOLL2"), 1);
}

TEST_F(UnlockMissionTest, WhichRoundsCount) {
    struct Case {
        MissionType type;
        long long score;
        bool vehicle;
        bool counts;
    } cases[] = {
        {MissionType::ScoreWithVehicle, 5000, false, false}, // above the amount, but on foot
        {MissionType::ScoreWithVehicle, 5000, true, true},
        {MissionType::ScoreWithVehicle, 1000, true, false},
        {MissionType::Score, 5000, true, true},
        {MissionType::None, 5000, true, false},
    };
    for (const Case& c : cases) {
        // The cases share the key of VEHICLE 4. Without the clear, the count of 1 from the second
        // case would still be there in the third, which expects 0.
        store().clear();
        UnlockMission m = mission(c.type, 1000, 3, SHOP_TYPE::VEHICLE, 4);
        m.AddUnlock(c.score, c.vehicle);
        EXPECT_EQ(m.count(), c.counts ? 1 : 0)
            << static_cast<int>(c.type) << " " << c.score << " " << c.vehicle;
    }
    EXPECT_EQ(mission(MissionType::None, 0, 0, SHOP_TYPE::COIN, 0).ToString(), "No Data");
    // The loop above stored counts for VEHICLE 4 alone, so this LEVEL 2 mission starts from zero
    // progress.
    EXPECT_EQ(mission(MissionType::ScoreWithVehicle, 1500, 2, SHOP_TYPE::LEVEL, 2).ToString(),
              "Score 1500 with a vehicle 2 times (0/2)");
}

TEST_F(UnlockMissionTest, ACoinMissionPaysItsCoinsOnceWhenItCompletes) {
    data->achievementPool = {{7, 100000, 0, "Coins"}};
    UnlockMission m = mission(MissionType::Score, 100, 2, SHOP_TYPE::COIN, 2500);
    // For a COIN mission the last argument of the helper is the sum to pay, not an item id: 40 in
    // the store plus 2500 makes the 2540 expected below.
    store().setInt("Coin", 40);
    m.AddUnlock(500, false);
    EXPECT_EQ(player->Coin(), 40);
    EXPECT_FALSE(m.rewardTaken());
    m.AddUnlock(500, false);
    EXPECT_EQ(player->Coin(), 2540);
    EXPECT_TRUE(m.rewardTaken()) << "paid: the level shows the mission no more";
    // An achievement built afresh with the pool's values reads the progress, so that progress
    // lives outside the object. The 40 starting coins are not in it, as they were written straight
    // to the store.
    EXPECT_EQ(game::GameAchievement(7, 100000, 0, "Coins").currentPlayingAmount(), 2500)
        << "the coins count as earned";
    m.AddUnlock(500, false); // counted on, but the coins were paid for completing it
    EXPECT_EQ(player->Coin(), 2540);
    EXPECT_EQ(m.count(), 3);
    EXPECT_FALSE(m.hasItemUnlocked()) << "a coin reward is never an owned item";
}

TEST_F(UnlockMissionTest, TheRewardTextNamesTheItemTheLevelOrTheCoins) {
    data->dollPoolPrefab = {{3, 0, "Ghost", nullptr}};
    data->levelList = {{2, 800, "Canyon Jump", nullptr}};
    // The texts are compared exactly, down to the space that follows the colon for a level but not
    // for a doll or coins. VEHICLE 3 has the same id as the doll "Ghost" and still gets no name,
    // so the type decides before the id does.
    struct Case {
        SHOP_TYPE type;
        int id;
        const char* text;
    } cases[] = {
        {SHOP_TYPE::DOLL, 3, "Reward:Ghost"},
        {SHOP_TYPE::LEVEL, 2, "Reward: Canyon Jump"},
        {SHOP_TYPE::COIN, 500, "Reward:500 coins"},
        {SHOP_TYPE::DOLL, 9, "Reward:"}, // no such doll: only the prefix
        {SHOP_TYPE::VEHICLE, 3, "Reward:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::PanelMission::rewardText(mission(MissionType::Score, 1, 1, c.type, c.id), *data,
                                                 data->selectedLangpack),
                  c.text);
}

TEST_F(UnlockMissionTest, ThePanelShowsTheMissionAndTicksItWhenDone) {
    auto& o = scenes.current().createObject("MissionPanel");
    o.addComponent<engine::Widget>();
    auto& panel = o.addComponent<game::PanelMission>();
    auto& tween = o.addComponent<engine::TweenPosition>();
    tween.from = {-300.0f, 0.0f};
    tween.to = {16.0f, 0.0f};
    // The panel's references are wired by hand, and all of them are set before the first
    // ShowMission.
    panel.tweener = &tween;
    panel.lbDesc = &o.createChild("Desc").addComponent<engine::Label>();
    panel.lbReward = &o.createChild("Reward").addComponent<engine::Label>();
    auto& tick = o.createChild("Tick");
    panel.tickicon = &tick;
    data->dollPoolPrefab = {{3, 0, "Ghost", nullptr}};

    UnlockMission m = mission(MissionType::Score, 100, 1, SHOP_TYPE::DOLL, 3);
    panel.ShowMission(m);
    EXPECT_EQ(panel.lbDesc->text(), "Score 100 points 1 times (0/1)");
    EXPECT_EQ(panel.lbReward->text(), "Reward:Ghost");
    EXPECT_EQ(panel.lbReward->color(), engine::Color::rgb255(50, 50, 50));
    EXPECT_FALSE(tick.activeSelf());
    EXPECT_TRUE(panel.shown());

    // One round is required and 101 beats the amount of 100, so this single call completes the
    // mission. The next ShowMission must then turn the reward text from grey to green and switch
    // the tick on.
    m.AddUnlock(101, false);
    panel.ShowMission(m);
    EXPECT_EQ(panel.lbReward->color(), engine::Color::rgb255(50, 187, 143));
    EXPECT_TRUE(tick.activeSelf());

    panel.hideMission();
    EXPECT_FALSE(panel.shown());
    // A marker text: it would be overwritten if ShowMission still filled in the description for a
    // mission of type None.
    panel.lbDesc->setText("kept");
    panel.ShowMission(mission(MissionType::None, 100, 1, SHOP_TYPE::DOLL, 3));
    EXPECT_EQ(panel.lbDesc->text(), "kept") << "a level without a mission shows nothing";
}

} // namespace
