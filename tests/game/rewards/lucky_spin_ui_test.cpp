/*
 * Plays the prize wheel in frames of a sixtieth of a second and checks what the panel shows
 * against what the save holds. The fixture builds the panel from its content template beside a
 * player data object; the tests set spins or coins on the player, call the panel's methods and,
 * for a spin, run frames until the wheel has stopped. The prize isn't known beforehand, so the
 * first test works out from the player data what was won and holds the panel to it.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "game/game_components.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/lucky_spin_ui.h"

#include "engine/ui/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// The wheel's screen as the menu builds it, with the player's data beside it.
struct LuckySpinScreen : ::testing::Test {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::PlayerPersistentData* player = nullptr;
    game::LuckySpinUI* spin = nullptr;

    void SetUp() override {
        engine::Time::reset();
        // Settings go to memory before the player data exists, so the counts the tests see come
        // from this run and not from a saved game.
        engine::Settings::useInMemory();
        engine::registerUiComponents();
        game::registerGameComponents();
        auto& holder = scenes.current().createObject("Persistent");
        holder.addComponent<game::GameFlowData>();
        player = &holder.addComponent<game::PlayerPersistentData>();
        auto t = engine::Resources::loadTemplate("ui/lucky_spin");
        ASSERT_TRUE(t);
        spin = engine::instantiate(*t, scenes.current()).getComponent<game::LuckySpinUI>();
        ASSERT_NE(spin, nullptr);
        loop.runFrame(1.0 / 60.0);
    }
    void TearDown() override { engine::Time::reset(); }
    void seconds(double s) {
        // The frame count is cut to a whole number: 20 seconds give 1200 frames, and less than a
        // sixtieth of a second gives none.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) loop.runFrame(1.0 / 60.0);
    }
};

TEST_F(LuckySpinScreen, AStoredSpinTurnsTheWheelOnceAndShowsThePrizeWhenItStops) {
    player->setSpin(1);
    spin->ShowPanel();
    ASSERT_TRUE(spin->PanelSpin && spin->PanelSpin->activeSelf());
    EXPECT_EQ(spin->lbSpinleft->text(), "剩余机会: 1");
    spin->SpinNormal();
    EXPECT_TRUE(spin->spinning());
    EXPECT_EQ(player->Spin(), 0);
    EXPECT_EQ(spin->lbSpinleft->text(), "剩余机会: 0");
    // While it turns nothing else starts a spin or takes one.
    player->setSpin(5);
    spin->SpinNormal();
    spin->FreeSpinNow();
    EXPECT_EQ(player->Spin(), 5);
    for (const auto& glow : spin->anhSang) EXPECT_FALSE(glow->activeSelf());
    seconds(20);
    EXPECT_FALSE(spin->spinning());
    const int coins = player->Coin();
    // A new save owns two items, LEVEL0 and DOLL0, so a third entry is the prize.
    const bool item = player->listShopItemOwned().size() > 2;
    // Coins or an item show the prize panel; the empty slot pays nothing and shows none.
    EXPECT_EQ(spin->panelPrize->activeSelf(), coins > 0 || item);
    // The winning slot, and only it, lights up; an item shows its own picture.
    ASSERT_EQ(spin->anhSang.size(), spin->slots().size());
    EXPECT_EQ(std::count_if(spin->anhSang.begin(), spin->anhSang.end(),
                            [](const auto& g) { return g && g->activeSelf(); }),
              1);
    if (item) {
        const std::string token = player->listShopItemOwned().back();
        std::string icon;
        // The picture's name is the token in lower case, so DOLL3 would show doll3. The cast
        // matters because tolower is undefined for negative char values.
        for (char c : token) icon += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(spin->sprIcon->spriteName(), icon);
    }
}

TEST_F(LuckySpinScreen, TenSpinsShortOfCoinsChangeNothingAndSaySo) {
    // Ten spins cost 4000, so 3999 is the largest balance that must be refused.
    player->setCoin(3999);
    spin->ShowPanel();
    spin->Purchase10Spins();
    EXPECT_EQ(player->Coin(), 3999);
    EXPECT_EQ(player->Spin(), 0);
    ASSERT_TRUE(spin->notEnough);
    EXPECT_TRUE(spin->notEnough->activeSelf());
    player->setCoin(4000);
    spin->Purchase10Spins();
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_EQ(player->Spin(), 10);
    EXPECT_FALSE(spin->notEnough->activeSelf());
    EXPECT_EQ(spin->lbSpinleft->text(), "剩余机会: 10");
}

} // namespace
