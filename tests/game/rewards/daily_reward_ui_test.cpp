#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/ui/grid.h"
#include "game/game_components.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward_ui.h"
#include "game/systems.h"
#include "support/scripted_input.h"

#include <gtest/gtest.h>

namespace {

// The daily panel in the menu scene on a first day (the default record offers day index 0), with a
// host that records what it is asked for.
struct DailyPanel : ::testing::Test {
    std::unique_ptr<engine::App> app;
    engine::RecordingHost* host = nullptr;
    game::DailyRewardUI* daily = nullptr;
    bool backFromRound = false; // the menu comes back onto the level list

    void SetUp() override {
        engine::AppOptions o;
        o.headless = true;
        app = std::make_unique<engine::App>(o);
        game::registerMenuComponents();
        auto recording = std::make_unique<engine::RecordingHost>();
        host = recording.get();
        engine::HostActivity::setHost(std::move(recording));
        game::GameFlowData* flow = game::ensurePersistentSystems(app->scenes().current());
        ASSERT_NE(flow, nullptr);
        flow->loadLevelsList = backFromRound;
        ASSERT_TRUE(app->scenes().loadScene("menu"));
        app->runHeadless({}, 2);
        daily = game::DailyRewardUI::current();
        ASSERT_NE(daily, nullptr);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        app.reset();
        engine::Time::reset();
    }
};

TEST_F(DailyPanel, TheDoubledCollectionPaysTwiceTheDayWhenItsBreakRanOut) {
    ASSERT_EQ(daily->checkOrder, 0);
    ASSERT_TRUE(daily->doubleButton && daily->doubleButton->activeSelf());
    host->calls.clear(); // the menu's own interstitial
    daily->CollectX2Reward();
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, game::DailyRewardUI::kDoublePlacement);
    ASSERT_TRUE(host->calls[0].requester);
    auto* player = game::PlayerPersistentData::instance();
    EXPECT_EQ(player->Coin(), 0); // nothing before the break ran out
    host->calls[0].requester->sendMessage("CollectX2Reward_CallBack");
    EXPECT_EQ(player->Coin(), 200);
    EXPECT_FALSE(daily->loginRewardPanel->activeSelf());
    // Paid once: a late second answer, or the plain collect, pays nothing more.
    host->calls[0].requester->sendMessage("CollectX2Reward_CallBack");
    daily->CollectReward();
    EXPECT_EQ(player->Coin(), 200);
}

TEST_F(DailyPanel, WithNothingOnOfferOnlyLaterShowsAndItSitsInTheMiddle) {
    ASSERT_TRUE(daily->buttonRow);
    engine::SceneObject* later = nullptr;
    for (const auto& c : daily->buttonRow->object().children())
        if (c->name() == "Close") later = c.get();
    ASSERT_NE(later, nullptr);
    EXPECT_GT(later->transform().localPosition().x, 100.0f); // third of three
    daily->CollectReward();
    daily->OpenGift();
    EXPECT_FALSE(daily->collectButton->activeSelf());
    EXPECT_FALSE(daily->doubleButton->activeSelf());
    EXPECT_NEAR(later->transform().localPosition().x, 0.0f, 1.0f);
}

// Esc closes the day's panel that lies over the menu, not the menu under it: no quit question.
TEST_F(DailyPanel, EscClosesThePanelBeforeTheMenuHearsIt) {
    ASSERT_TRUE(daily->loginRewardPanel->activeSelf());
    auto* menu = app->scenes().current().findObjectOfType<game::MenuUIController>();
    ASSERT_NE(menu, nullptr);
    ScriptedInput input;
    auto tapEsc = [&] {
        input.feed({engine::InputEvent::keyDown(engine::KeyCode::Escape)});
        app->runHeadless({}, 1);
        input.feed({engine::InputEvent::keyUp(engine::KeyCode::Escape)});
        app->runHeadless({}, 1);
    };
    tapEsc();
    EXPECT_FALSE(daily->loginRewardPanel->activeSelf());
    EXPECT_FALSE(menu->panelQuit && menu->panelQuit->activeInHierarchy()) << "the menu did not hear it";
    tapEsc();
    EXPECT_TRUE(menu->panelQuit && menu->panelQuit->activeInHierarchy()) << "with nothing over it, it does";
}

// Back from a round the menu opens on the level list: the day's panel does not open behind it, and
// the offer waits for the Daily button.
struct DailyPanelBackFromRound : DailyPanel {
    DailyPanelBackFromRound() { backFromRound = true; }
};

TEST_F(DailyPanelBackFromRound, TheOfferWaitsBehindTheDailyButton) {
    EXPECT_EQ(daily->checkOrder, 0);
    EXPECT_FALSE(daily->loginRewardPanel->activeSelf());
    daily->OpenGift();
    EXPECT_TRUE(daily->loginRewardPanel->activeSelf());
    EXPECT_TRUE(daily->collectButton->activeSelf());
}

} // namespace
