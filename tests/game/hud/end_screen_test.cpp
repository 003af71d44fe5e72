/*
 * Checks how a finished round turns into coins, best scores and buttons on the end screen. The
 * first two tests call the static coin formula with plain numbers. The others go through the
 * fixture: a test sets the level, writes the score, calls endGame and runs frames until the screen
 * reports that it has finished. Balance, best scores and owned levels carry over between the
 * rounds of one test, so several checks compare values before and after. Another round can start
 * once resetSimulate, or the host's completion message for a second try, has brought the
 * controller back to ready.
 */
#include "engine/content/resources.h"
#include "engine/host/host_activity.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "game/hud/end_screen_opener.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/menus/menu_components.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/player_persistent_data.h"
#include "game/round/level.h"
#include "game/round/round_fixture.h"

#include <algorithm>

#include <limits>

namespace {

using game::EndgameUIController;
using game::GAMESTATE;
using game::PlayerPersistentData;

// The total is capped at the ceiling, and in the rows above it the top-up is added: 20000 becomes
// 15000 + 11 = 15011. A new best then adds 5% of that sum, with the fraction dropped but at least
// 1 coin: 974 gives 48.7 and pays 48, while 10 gives 0.5 and still pays 1. The bonus is taken
// after the top-up, which is why 15500 earns 775 and not the 750 of the bare ceiling.
TEST(EndScreenCoins, TheCeilingTheTopUpAndTheNewBestBonus) {
    struct Case {
        long long total;
        bool newBest;
        int topUp;
        int coins;
    };
    const Case cases[] = {
        {20000, false, 11, 15011}, {20000, false, 999, 15999}, {20000, true, 500, 15500 + 775},
        {15000, false, 0, 15000},  {15000, true, 0, 15750},    {0, true, 0, 1},
        {0, false, 0, 0},          {10, true, 0, 11},          {19, true, 0, 20},
        {20, true, 0, 21},         {974, true, 0, 974 + 48},   {5'000'000'000LL, false, 12, 15012},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndgameUIController::coinsFor(c.total, c.newBest, 15000, 0.05f, c.topUp), c.coins)
            << c.total << (c.newBest ? " with a new best" : "");
}

// Whatever the round and the content's ceiling and bonus, the coins fit the balance's integer.
TEST(EndScreenCoins, HugeTotalsCeilingsAndBonusesClampToWhatTheBalanceHolds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        long long total;
        int ceiling;
        float rate;
        int topUp;
        int coins;
    };
    // Two billion coins with a rate of 1.0 would double past what an int holds, so the result
    // stops at kMax. A rate of 1e30 pays no more than the coins themselves, so 1,000,000 becomes
    // 2,000,000. A negative total counts as 0 and still gets the 1 coin of a new best.
    const Case cases[] = {
        {5'000'000'000LL, kMax, 1.0f, 0, kMax}, {kMax, kMax, 0.05f, 0, kMax},
        {kMax, kMax - 5, 0.05f, 1000, kMax},    {2'000'000'000LL, kMax, 1.0f, 0, kMax},
        {1'000'000, kMax, 1e30f, 0, 2'000'000}, {-5'000'000'000LL, 15000, 0.05f, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndgameUIController::coinsFor(c.total, true, c.ceiling, c.rate, c.topUp), c.coins)
            << c.total;
}

// The round fixture's gameplay scene with the run's systems beside it: player data, the coin shop
// and the stand-in that opens the real end screen from content.
struct EndScreenTest : roundtest::RoundFixture {
    // These point into objects owned by the scene and are set afresh by SetUp, so nothing here
    // deletes them.
    PlayerPersistentData* player = nullptr;
    game::EndScreenOpener* opener = nullptr;
    game::ShopCoinUI* shop = nullptr;

    // The component types are registered before any template is instantiated, and the base SetUp
    // has to run before the Persistent object can be looked up. The frames at the end give the
    // opener time to build the screen, which end() and screen() then dereference without a check
    // of their own.
    void SetUp() override {
        engine::registerUiComponents();
        game::registerMenuComponents();
        RoundFixture::SetUp();
        engine::SceneObject& holder = *scenes.current().find("Persistent");
        player = &holder.createChild("PlayerData").addComponent<PlayerPersistentData>();
        opener = &holder.createChild("EndScreen").addComponent<game::EndScreenOpener>();
        auto coinShop = engine::Resources::loadTemplate("ui/coin_shop");
        ASSERT_TRUE(coinShop);
        shop = engine::instantiate(*coinShop, scenes.current()).getComponent<game::ShopCoinUI>();
        frames(2);
        ASSERT_NE(opener->endgame(), nullptr);
        EXPECT_FALSE(screen().activeInHierarchy()) << "hidden while the round is prepared";
    }
    void TearDown() override {
        // A host installed by a test is dropped here, so it neither outlives that test nor serves
        // the next one.
        engine::HostActivity::setHost(nullptr);
        RoundFixture::TearDown();
    }

    EndgameUIController& end() { return *opener->endgame(); }
    engine::SceneObject& screen() { return end().object(); }
    game::Level& level() { return *gc->currentLevel; }
    // An unset reference counts as not shown, and so does a button whose own flag is on while a
    // parent is hidden.
    bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

    // Ends a round with these points and returns once the count-up has run to its end.
    void endRound(long long damage, long long air, long long flip, long long bone, long long vehicle,
                  long long dismember) {
        // The points are written straight into the score, so no ride has to be simulated. The
        // total must be set as well, and before endGame, because the round is settled from it
        // there.
        game::Score& s = *gc->score;
        s.damageScore = damage;
        s.airScore = air;
        s.flipScore = flip;
        s.boneBreakScore = bone;
        s.vehicleScore = vehicle;
        s.dismemberScore = dismember;
        s.totalScore = damage + air + flip + bone + vehicle + dismember;
        gc->endGame();
        ASSERT_EQ(gc->State(), GAMESTATE::POSTGAME);
        // The guard turns a count-up that never ends into a failed assertion instead of a hang.
        for (int guard = 0; guard < 600 && !end().finished(); ++guard) frames(1);
        ASSERT_TRUE(end().finished());
    }
    void nextRound() {
        gc->resetSimulate();
        EXPECT_FALSE(screen().activeInHierarchy());
    }
};

TEST_F(EndScreenTest, TheCountUpRunsLabelByLabelThenCreditsAndOnlyThenOffersTheWayOn) {
    level().levelID = 7;
    game::Score& s = *gc->score;
    s.damageScore = 399;
    s.flipScore = 200;
    s.totalScore = 599;
    const std::uint64_t firstStep = engine::Time::physicsStepCount();
    gc->endGame();
    ASSERT_TRUE(screen().activeInHierarchy());
    EXPECT_EQ(end().coin->text(), "0");
    EXPECT_FALSE(shown(end().replayButton));
    EXPECT_FALSE(shown(end().tomenuButton));

    // A text is stored only when it differs from the last one, so the size of this vector is the
    // number of steps the label was seen to take.
    std::vector<std::string> damageShown;
    std::uint64_t creditedAt = 0;
    for (int guard = 0; guard < 600 && !end().finished(); ++guard) {
        loop.runFrame(1.0 / 60.0);
        if (damageShown.empty() || damageShown.back() != end().damage->text())
            damageShown.push_back(end().damage->text());
        // Zero stands for not credited yet, so only the first frame that sees the credit records
        // its step.
        if (!creditedAt && end().coinsCredited()) creditedAt = engine::Time::physicsStepCount();
        if (!end().coinsCredited()) {
            EXPECT_EQ(player->Coin(), 0) << "coins arrive only when every label has counted up";
            EXPECT_FALSE(shown(end().replayButton));
        }
    }
    ASSERT_TRUE(end().finished());
    // 0.18 s per label: 11 frames for each of damage, flip, the total and coins, one for each zero.
    EXPECT_NEAR(static_cast<double>(creditedAt - firstStep), 4 * 11 + 4 * 1, 2.0);
    EXPECT_GE(damageShown.size(), 8u) << "the damage label rises over several steps";
    // The texts are compared as numbers, because as strings "99" would sort after "100".
    EXPECT_TRUE(std::is_sorted(
        damageShown.begin(), damageShown.end(),
        [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); }));
    for (auto* l : {&end().damage, &end().air, &end().flip, &end().bone, &end().vehicle, &end().dismember})
        EXPECT_NE((*l)->text(), "") << "every label ends on its value";
    EXPECT_EQ(end().damage->text(), "399");
    EXPECT_EQ(end().air->text(), "0");
    EXPECT_EQ(end().flip->text(), "200");
    EXPECT_EQ(end().total->text(), "599");
    EXPECT_EQ(end().best->text(), "599") << "the level's best already holds this round";

    // A level without a stored best: a new best, with the bonus.
    EXPECT_TRUE(end().bestScore);
    // The bonus is 5% of 599, which is 29.95 and is cut to 29.
    EXPECT_EQ(end().coinEarnedAmount, 599 + 29);
    EXPECT_EQ(end().coin->text(), "628");
    EXPECT_EQ(player->Coin(), 628);
    EXPECT_EQ(player->getBestScore(7), 599);
    EXPECT_TRUE(end().highScoreBonus->object().activeInHierarchy());
    EXPECT_TRUE(shown(end().replayButton));
    EXPECT_TRUE(shown(end().tomenuButton));
    EXPECT_EQ(shop->lbCoin->text(), "628") << "the balance on screen follows the credit";
}

// A round that ends in a slow-motion volume (a tenth of the speed) counts up at the normal pace.
TEST_F(EndScreenTest, TheCountUpRunsAtItsNormalPaceWhateverTheTimeScale) {
    level().levelID = 4;
    // The stored best of 5000 keeps this round from being a new best, so no bonus is added and the
    // coins equal the total of 1200.
    player->setBestScore(4, 5000);
    game::Score& s = *gc->score;
    s.damageScore = 900;
    s.airScore = 300;
    s.totalScore = 1200;
    engine::Time::setTimeScale(0.1f);
    engine::Time::setFixedDeltaTime(0.002f);
    gc->endGame();
    const double started = engine::Time::realtimeSinceStartup();
    // A count-up on scaled time would take about ten times as long here. The guard allows 1200
    // frames, or 20 seconds, so such a run would still finish and then fail on the elapsed time
    // below.
    for (int guard = 0; guard < 1200 && !end().finished(); ++guard) loop.runFrame(1.0 / 60.0);
    ASSERT_TRUE(end().finished());
    // Eight labels of 0.18 s, two of them zero-length steps, and 0.25 s of pauses: about 1.4 s.
    EXPECT_LT(engine::Time::realtimeSinceStartup() - started, 2.0);
    EXPECT_EQ(end().total->text(), "1200");
    EXPECT_EQ(end().best->text(), "5000") << "not a new best: the stored one stays";
    EXPECT_EQ(player->Coin(), 1200);
}

// All rounds share one player, so the balance keeps growing and each row looks at the difference
// from the balance before it. A level without a best differs from one whose best is 0: a total of
// 0 is a new best on the first and not on the second.
TEST_F(EndScreenTest, BestScoresAndCoinsOfRoundsInARow) {
    struct Case {
        const char* what;
        int levelID;
        long long storedBest; // below 0: none stored
        long long total;
        bool newBest;
        int minCoins, maxCoins;
    };
    // Above the ceiling the top-up is not fixed, so these rows give a range. It runs from 11 to
    // 999, hence 15011 to 15999 coins, and a new best adds 750 (5% of 15011, cut) to 799 (5% of
    // 15999, cut).
    const Case cases[] = {
        {"first round on a level without a best, total 0", 7, -1, 0, true, 1, 1},
        {"level 0 starts with a best of 0", 0, -1, 0, false, 0, 0},
        {"an equal total is not a new best", 3, 500, 500, false, 500, 500},
        {"above the ceiling without a new best", 3, 30000, 20000, false, 15011, 15999},
        {"the ceiling itself with a new best", 9, -1, 15000, true, 15750, 15750},
        {"above the ceiling with a new best", 11, -1, 20000, true, 15011 + 750, 15999 + 799},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level().levelID = c.levelID;
        // The best has to be stored before the round ends, since the comparison is made while the
        // round is settled.
        if (c.storedBest >= 0) player->setBestScore(c.levelID, c.storedBest);
        const int before = player->Coin();
        endRound(c.total, 0, 0, 0, 0, 0);
        EXPECT_EQ(end().bestScore, c.newBest);
        EXPECT_GE(end().coinEarnedAmount, c.minCoins);
        EXPECT_LE(end().coinEarnedAmount, c.maxCoins);
        EXPECT_EQ(player->Coin() - before, end().coinEarnedAmount);
        EXPECT_EQ(end().highScoreBonus->object().activeInHierarchy(), c.newBest);
        // The inner max turns the -1 of a row without a stored best into 0.
        EXPECT_EQ(player->getBestScore(c.levelID), std::max<long long>(c.total, std::max(0LL, c.storedBest)));
        nextRound();
    }
}

TEST_F(EndScreenTest, APauseOnTheEndScreenNeitherHidesItForGoodNorCreditsTwice) {
    level().levelID = 5;
    endRound(700, 0, 0, 0, 0, 0);
    // The balance is noted after the credit, so a second count-up during the 60 frames after the
    // resume would show up as a difference.
    const int coins = player->Coin();
    gc->pauseGame();
    EXPECT_FALSE(screen().activeInHierarchy());
    gc->resumeGame();
    frames(60);
    EXPECT_TRUE(screen().activeInHierarchy());
    EXPECT_EQ(player->Coin(), coins);
    EXPECT_TRUE(shown(end().replayButton));
}

TEST_F(EndScreenTest, UnlockingTheLevelPaysWhenThereAreCoinsAndOpensTheCoinShopWhenNot) {
    level().levelID = 7;
    level().price = 500;
    // The balance is written into the settings store under the player's feet, and the 101 below
    // shows that Coin() sees it.
    engine::Settings::store().setInt("Coin", 100);
    endRound(0, 0, 0, 0, 0, 0); // a new best with 0 points: 1 coin
    ASSERT_EQ(player->Coin(), 101);
    ASSERT_TRUE(shown(end().unlockButton)) << "offered while the level is not owned";
    EXPECT_TRUE(shown(end().tryOnceMoreButton)) << "and one more try for a video";
    EXPECT_EQ(end().lbUnlockPrice->text(), "500");

    EXPECT_FALSE(shop->panelShopCoin->activeSelf());
    // The message is sent by name to the screen object, so the test needs no pointer event on the
    // button.
    screen().sendMessage("UnlockLevel");
    EXPECT_TRUE(shop->panelShopCoin->activeSelf()) << "too few coins: the coin shop opens";
    EXPECT_EQ(player->Coin(), 101);
    EXPECT_FALSE(player->hasShopItem("LEVEL7", 7));

    // The shop is closed again so that the check after the second attempt can tell a paid unlock
    // from one that reopened it. 600 coins less the price of 500 leave 100.
    shop->hideShop();
    player->setCoin(600);
    screen().sendMessage("UnlockLevel");
    EXPECT_FALSE(shop->panelShopCoin->activeSelf());
    EXPECT_EQ(player->Coin(), 100);
    EXPECT_TRUE(player->hasShopItem("LEVEL7", 7));
    EXPECT_FALSE(shown(end().unlockButton));
    EXPECT_FALSE(shown(end().tryOnceMoreButton)) << "an owned level is played again for free";
    EXPECT_TRUE(shown(end().replayButton));

    nextRound();
    // The price is still 500 here, so it is ownership and not a missing price that hides the two
    // buttons.
    level().levelID = 0;
    endRound(10, 0, 0, 0, 0, 0);
    EXPECT_FALSE(shown(end().unlockButton)) << "level 0 is owned from the start";
    EXPECT_FALSE(shown(end().tryOnceMoreButton));
}

TEST_F(EndScreenTest, TheVideoButtonsAskTheHostAndPayOnlyOnItsCompletion) {
    auto recording = std::make_unique<engine::RecordingHost>();
    // The raw pointer is taken before the move, because setHost takes over the ownership. It stays
    // usable until TearDown clears the host.
    engine::RecordingHost* host = recording.get();
    engine::HostActivity::setHost(std::move(recording));
    const auto placements = engine::loadPlacements();
    // Looks up which message the placement table names for the end of a method's video. A method
    // that is absent or not a video yields a text that matches no message name, so the checks
    // below fail with a readable value.
    auto completionOf = [&](const std::string& method) {
        for (const auto& p : placements)
            if (p.method == method && p.video) return p.completion;
        return std::string("(not a video)");
    };
    EXPECT_EQ(completionOf("X2Coin"), "X2Coin_CallBack");
    EXPECT_EQ(completionOf("WatchAdTryOnceMore"), "WatchAdTryOnceMore_CallBack");

    level().levelID = 4;
    endRound(300, 0, 0, 0, 0, 0);
    const int earned = end().coinEarnedAmount;
    ASSERT_EQ(player->Coin(), earned);
    EXPECT_TRUE(shown(end().x2CoinButton));

    screen().sendMessage("X2Coin");
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.back().method, "X2Coin");
    EXPECT_EQ(host->calls.back().requester.get(), &screen());
    EXPECT_EQ(player->Coin(), earned) << "nothing until the video is watched";
    // The completion goes to the object that asked, and it is sent twice on purpose: the second
    // one must add nothing. With 300 points and a new best, 315 coins become 630 and not 945.
    host->calls.back().requester->sendMessage(completionOf("X2Coin"));
    host->calls.back().requester->sendMessage(completionOf("X2Coin"));
    EXPECT_EQ(player->Coin(), 2 * earned) << "doubled once per round";
    EXPECT_FALSE(shown(end().x2CoinButton));

    screen().sendMessage("WatchAdTryOnceMore");
    EXPECT_EQ(host->calls.back().method, "WatchAdTryOnceMore");
    // Asking for the video leaves the round settled; it is the completion message that brings the
    // controller back to ready and hides the screen.
    EXPECT_EQ(gc->State(), GAMESTATE::POSTGAME);
    host->calls.back().requester->sendMessage(completionOf("WatchAdTryOnceMore"));
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    EXPECT_FALSE(screen().activeInHierarchy());

    // The next round may double its own coins again.
    endRound(300, 0, 0, 0, 0, 0);
    EXPECT_TRUE(shown(end().x2CoinButton));
}

} // namespace
