#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "game/ads/reward_video_button.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/menus/shop_coin_item.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <gtest/gtest.h>

namespace {

using game::ShopCoinItem;
using game::ShopCoinUI;

// The run's systems as content builds them: the player data and the coin display with its shop.
struct CoinShopTest : ::testing::Test {
    engine::SceneManager scenes;
    // Declared after the scenes it refers to, so it is destroyed before them.
    engine::FrameLoop loop{scenes};
    game::GameFlowData* data = nullptr;
    game::PlayerPersistentData* player = nullptr;
    ShopCoinUI* shop = nullptr;
    // Not owned: HostActivity holds the host, so this pointer is valid only until another host is
    // set.
    engine::RecordingHost* host = nullptr;

    void SetUp() override {
        engine::Time::reset();
        // Comes before any use of the store, so the tests neither read nor change saved settings
        // on disk.
        engine::Settings::useInMemory();
        engine::registerUiComponents();
        game::registerGameComponents();
        game::registerMenuComponents();
        auto recording = std::make_unique<engine::RecordingHost>();
        // Taken before the move, which leaves the unique_ptr empty.
        host = recording.get();
        engine::HostActivity::setHost(std::move(recording));
        // Stored before the player data is created, so that it starts with a balance of 100.
        engine::Settings::store().setInt("Coin", 100);
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        player = &holder.addComponent<game::PlayerPersistentData>();
        auto t = engine::Resources::loadTemplate("ui/coin_shop");
        ASSERT_TRUE(t);
        shop = engine::instantiate(*t, scenes.current()).getComponent<ShopCoinUI>();
        ASSERT_NE(shop, nullptr);
        loop.runFrame(1.0 / 60.0);
    }
    void TearDown() override {
        engine::HostActivity::setHost(nullptr);
        engine::Time::reset();
    }
    // Runs s * 60 frames, so 0.5 gives 30. A test with its own wall clock source moves that clock
    // separately.
    void realSeconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) loop.runFrame(1.0 / 60.0);
    }

    // Finds the message that the placement table names as the answer to a watched video, so the
    // tests follow the table and do not repeat the name. A method without a video placement gives
    // a text that is no method name.
    std::string completionOf(const std::string& method) const {
        for (const auto& p : engine::loadPlacements())
            if (p.method == method && p.video) return p.completion;
        return "(not a video)";
    }
};

TEST_F(CoinShopTest, CheckEnoughCoinOpensTheShopOnlyWhenTheBalanceFallsShort) {
    EXPECT_EQ(ShopCoinUI::instance(), shop);
    EXPECT_EQ(ShopCoinUI::pData(), player);
    ASSERT_TRUE(shop->panelShopCoin);
    EXPECT_FALSE(shop->panelShopCoin->activeSelf());
    // A balance equal to the price is enough; the shop opens from one coin short, as with 99
    // below.
    EXPECT_TRUE(shop->CheckEnoughCoin(100));
    EXPECT_FALSE(shop->panelShopCoin->activeSelf()) << "enough coins leave the panel as it was";
    EXPECT_EQ(player->Coin(), 100) << "checking never spends";
    player->setCoin(99);
    EXPECT_FALSE(shop->CheckEnoughCoin(100));
    EXPECT_TRUE(shop->panelShopCoin->activeSelf());
    EXPECT_EQ(player->Coin(), 99);
    shop->object().sendMessage("hideShop");
    EXPECT_FALSE(shop->panelShopCoin->activeSelf());
}

TEST_F(CoinShopTest, EveryBalanceChangeShowsOnTheLabelAndRestartsBothTweens) {
    EXPECT_EQ(shop->lbCoin->text(), "100") << "the balance at first activation";
    auto* move = shop->lbCoin->object().getComponent<engine::TweenPosition>();
    auto* turn = shop->lbCoin->object().getComponent<engine::TweenRotation>();
    ASSERT_TRUE(move && turn);
    // One second of frames lets both tweens reach their end. Without it, a factor of 0 after the
    // purchase would not prove a restart.
    for (int i = 0; i < 60; ++i) loop.runFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(move->factor(), 1.0f);
    EXPECT_FLOAT_EQ(turn->factor(), 1.0f);

    player->checkBuy(40);
    EXPECT_EQ(shop->lbCoin->text(), "60");
    // No frame has run since the purchase, so label and tweens must change within checkBuy itself.
    EXPECT_FLOAT_EQ(move->factor(), 0.0f);
    EXPECT_FLOAT_EQ(turn->factor(), 0.0f);
    EXPECT_TRUE(move->enabled() && turn->enabled());
    loop.runFrame(1.0 / 60.0);
    EXPECT_GT(move->factor(), 0.0f) << "played forward";
}

TEST_F(CoinShopTest, EachCompletedVideoPaysFifteenThousandWhateverThePackShows) {
    shop->object().sendMessage("showShop");
    loop.runFrame(1.0 / 60.0);
    ASSERT_FALSE(shop->listShopCoinItem.empty());
    ShopCoinItem& pack = *shop->listShopCoinItem.front();
    EXPECT_EQ(pack.lbCoin->text(), "+" + std::to_string(pack.coin));
    EXPECT_EQ(pack.lbPrice->text(), pack.price);
    // Changed after the labels were checked, so a payout taken from the pack would give 5100 and
    // not 15100.
    pack.coin = 5000;

    pack.object().sendMessage("clickItem");
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "WatchVideoAddCoin");
    // The completion message goes to the requester, so it has to be the pack that was clicked.
    EXPECT_EQ(host->calls[0].requester.get(), &pack.object());
    EXPECT_EQ(player->Coin(), 100) << "nothing until the host says the video was watched";
    shop->hideShop(); // the player may close the shop while the video plays
    host->calls[0].requester->sendMessage(completionOf("WatchVideoAddCoin"));
    EXPECT_EQ(player->Coin(), 15100);

    // The second way to a video has its own method and completion message but pays the same: 15100
    // + 15000 = 30100.
    shop->object().sendMessage("AddcoinVideo");
    ASSERT_EQ(host->calls.size(), 2u);
    EXPECT_EQ(host->calls[1].method, "WatchVidoeAddcoinVideo_CallBack");
    host->calls[1].requester->sendMessage(completionOf("WatchVidoeAddcoinVideo_CallBack"));
    EXPECT_EQ(player->Coin(), 30100);
    EXPECT_EQ(shop->lbCoin->text(), "30100");
}

// After one paid video both Watch buttons are greyed and count the wait down, in the player's
// language, until the next video is available; a click in between pays nothing.
TEST_F(CoinShopTest, AfterOnePaidVideoBothWatchButtonsCountTheWaitDown) {
    std::int64_t now = 1'800'000'000;
    engine::WallClock::setSource([&now] { return now; });
    // Instant mode completes the video within the click, so the coins are there on the next line.
    // This replaces the recording host, so the fixture's host pointer must not be used from here
    // on.
    engine::HostActivity::setHost(
        std::make_unique<engine::DesktopHost>(engine::DesktopHost::Mode::Instant, engine::loadPlacements()));
    // Set before the shop opens, so that its texts appear in German.
    data->LoadLanguagleFile("de");
    shop->showShop();
    loop.runFrame(1.0 / 60.0);
    std::vector<game::RewardVideoButton*> buttons =
        shop->panelShopCoin->getComponentsInChildren<game::RewardVideoButton>();
    ASSERT_EQ(buttons.size(), 2u);
    // A failing ASSERT_TRUE leaves just this lambda, and the test goes on after the call.
    auto expectButtons = [&](const std::string& text, bool pressable) {
        for (auto* b : buttons) {
            ASSERT_TRUE(b->label);
            EXPECT_EQ(b->label->text(), text) << b->placement;
            EXPECT_EQ(b->object().getComponent<engine::Button>()->interactable(), pressable) << b->placement;
        }
    };
    expectButtons("▶  Ansehen", true);
    EXPECT_EQ(shop->listShopCoinItem.front()->lbPrice->text(), "Gratis");

    shop->listShopCoinItem.front()->object().sendMessage("clickItem");
    EXPECT_EQ(player->Coin(), 15100);
    realSeconds(0.5);
    // The frames refresh the buttons, but the test's clock has not moved, so the full 300 seconds
    // remain.
    expectButtons("Noch 5:00", false);
    shop->object().sendMessage("AddcoinVideo");
    EXPECT_EQ(player->Coin(), 15100) << "the other pack shares the wait";

    // 300 - 61 = 239 seconds, shown as 3:59.
    now += 61;
    realSeconds(0.5);
    expectButtons("Noch 3:59", false);
    // 61 + 239 = 300: the wait is over at exactly five minutes, not one second later.
    now += 239;
    realSeconds(0.5);
    expectButtons("▶  Ansehen", true);
    shop->object().sendMessage("AddcoinVideo");
    EXPECT_EQ(player->Coin(), 30100);
}

TEST_F(CoinShopTest, ASecondCoinDisplayRemovesItself) {
    auto t = engine::Resources::loadTemplate("ui/coin_shop");
    engine::SceneObject& second = engine::instantiate(*t, scenes.current());
    // The Ref tests false once its object is gone. After the frame below, the plain reference must
    // not be used.
    engine::Ref<engine::SceneObject> ref(second);
    loop.runFrame(1.0 / 60.0);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ShopCoinUI::instance(), shop);
}

} // namespace
