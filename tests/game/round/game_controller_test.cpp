#include "engine/host/host_activity.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "game/progression/panel_mission.h"
#include "game/progression/player_persistent_data.h"
#include "game/round/core/slow_time_on_hit.h"
#include "game/round/level.h"
#include "game/round/round_fixture.h"

#include <limits>

using namespace game;
using roundtest::RoundFixture;

TEST_F(RoundFixture, FirstActivationSetsUpARoundAndRepeatedStateWritesRaiseNothing) {
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    ASSERT_NE(doll(), nullptr);
    EXPECT_EQ(doll()->object().name(), "Doll");
    EXPECT_EQ(raised, (std::vector<GAMESTATE>{GAMESTATE::PREGAME_READY}));
    gc->setState(GAMESTATE::PREGAME_READY);
    gc->resetSimulate(); // a reset while ready tells the HUD nothing new
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(RoundFixture, CountdownRestartsFromItsBlankSecondWhenTheDollSpeedsUp) {
    gc->startSimulate(1.0f);
    doll()->speed = 2.0f;
    gameSeconds(1.2); // past the first second: the doll is slow, the countdown starts
    EXPECT_TRUE(gc->counting);
    EXPECT_TRUE(lbCount->activeSelf());
    gameSeconds(1.5);
    EXPECT_EQ(gc->lbCountText, "3");

    doll()->speed = 20.0f; // speeds up again: countdown cancelled, label hidden
    frames(2);
    EXPECT_FALSE(gc->counting);
    EXPECT_FALSE(lbCount->activeSelf());

    doll()->speed = 1.0f; // slows again: back to the blank first second
    frames(2);
    EXPECT_TRUE(gc->counting);
    EXPECT_EQ(gc->lbCountText, "");
    gameSeconds(3.9);
    EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
    gameSeconds(0.2);
    EXPECT_EQ(gc->State(), GAMESTATE::POSTGAME);
    EXPECT_FALSE(lbCount->activeSelf());
}

TEST_F(RoundFixture, TheNinetySecondLimitEndsTheRoundOnceEvenWithACountdownRunning) {
    struct Case {
        bool countdownRunningAtLimit;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        gc->resetSimulate();
        int reports = 0;
        const engine::Subscription counted = data->OnAchievementUpdate.subscribe([&reports] { ++reports; });
        const int roundsBefore = data->simulateCount;
        gc->startSimulate(1.0f);
        doll()->speed = 50.0f;
        gameSeconds(88.0);
        EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
        if (c.countdownRunningAtLimit) doll()->speed = 1.0f; // comes to rest two seconds before the limit
        gameSeconds(2.2);
        EXPECT_EQ(gc->State(), GAMESTATE::POSTGAME) << "countdown running: " << c.countdownRunningAtLimit;
        gameSeconds(5.0); // a countdown that was running must not end the round a second time
        EXPECT_EQ(reports, 7);
        EXPECT_EQ(data->simulateCount - roundsBefore, 1);
        EXPECT_FALSE(lbCount->activeSelf());
    }
}

TEST_F(RoundFixture, NoNewCountdownAfterTheRoundEnded) {
    gc->startSimulate(1.0f);
    doll()->speed = 0.0f;
    gameSeconds(5.2);
    ASSERT_EQ(gc->State(), GAMESTATE::POSTGAME);
    // The doll keeps reporting while it lies there; nothing restarts.
    gc->startCountEndGame();
    EXPECT_FALSE(gc->counter.running());
    EXPECT_FALSE(lbCount->activeSelf());
}

TEST_F(RoundFixture, PauseReturnsToTheStateItInterruptedAndFreezesTime) {
    gc->setState(GAMESTATE::PREGAME_PROPS);
    gc->pauseGame();
    EXPECT_EQ(gc->State(), GAMESTATE::PAUSE);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    gc->resumeGame();
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_PROPS);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RoundFixture, PauseDuringSlowMotionResumesAtNormalTimeAndTheSlowTimerStillEnds) {
    gc->startSimulate(1.0f);
    std::vector<float> pitches;
    auto sub = clock->OnGameTimeChange.subscribe([&](float p) { pitches.push_back(p); });
    clock->slowTime(1.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 1 / 120.0f);
    gameSeconds(0.4);
    gc->pauseGame();
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 1 / 120.0f) << "stopping time leaves the step";
    frames(120); // two real seconds paused: the slow timer does not advance
    EXPECT_TRUE(clock->cSlow.running());
    gc->resumeGame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 1 / 60.0f);
    gameSeconds(0.7); // the frozen slow motion runs out and restores normal time again
    EXPECT_FALSE(clock->cSlow.running());
    EXPECT_EQ(pitches, (std::vector<float>{0.75f, 1.0f, 1.0f}));
}

TEST_F(RoundFixture, ScoreCountsOnlyWhileSimulatingAndResetRaisesZero) {
    std::vector<std::int64_t> totals;
    auto sub = gc->score->OnScoreChange.subscribe([&](std::int64_t t) { totals.push_back(t); });
    gc->score->addScore(100, SCORE_TYPE::DAMAGE);
    EXPECT_EQ(gc->score->totalScore, 0);
    gc->startSimulate(1.0f);
    gc->score->addScore(100, SCORE_TYPE::DAMAGE);
    gc->score->addScore(-30, SCORE_TYPE::DAMAGE);
    gc->score->addScore(0, SCORE_TYPE::AIR);
    gc->score->addScore(250, SCORE_TYPE::VEHICLE);
    EXPECT_EQ(gc->score->damageScore, 70);
    EXPECT_EQ(gc->score->vehicleScore, 250);
    EXPECT_EQ(gc->score->totalScore, 320);
    gc->pauseGame();
    gc->score->addScore(1000, SCORE_TYPE::FLIP);
    EXPECT_EQ(gc->score->totalScore, 320);
    gc->resumeGame();
    gc->resetSimulate();
    gc->resetSimulate();
    EXPECT_EQ(totals, (std::vector<std::int64_t>{100, 70, 70, 320, 0, 0}));
    EXPECT_EQ(gc->score->totalScore, 0);
}

// A freak hit (a force of 1e30 in the content) saturates the category and the total at what a best
// score can be stored as, and a later hit does not wrap them around.
TEST_F(RoundFixture, FreakPointsSaturateAtWhatTheStoreHolds) {
    constexpr std::int64_t kMax = game::Score::kMaxPoints;
    gc->startSimulate(1.0f);
    gc->score->addScore(std::numeric_limits<std::int64_t>::max(), SCORE_TYPE::DAMAGE);
    gc->score->addScore(std::numeric_limits<std::int64_t>::max(), SCORE_TYPE::DAMAGE);
    gc->score->addScore(kMax, SCORE_TYPE::FLIP);
    EXPECT_EQ(gc->score->damageScore, kMax);
    EXPECT_EQ(gc->score->flipScore, kMax);
    EXPECT_EQ(gc->score->totalScore, kMax);
    gc->score->addScore(-100, SCORE_TYPE::AIR);
    EXPECT_EQ(gc->score->totalScore, kMax - 100);
    gc->score->addScore(std::numeric_limits<std::int64_t>::min(), SCORE_TYPE::VEHICLE);
    EXPECT_EQ(gc->score->vehicleScore, -kMax);
}

TEST_F(RoundFixture, ASecondSlowMotionRestartsTheWaitWithoutStacking) {
    gc->startSimulate(1.0f);
    clock->slowTime(0.5f);
    gameSeconds(0.3);
    clock->slowTime(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    gameSeconds(0.45);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    gameSeconds(0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RoundFixture, SlowTimeVolumeFiresOnceAndEndsOnTheRealClock) {
    auto& volume = scenes.current().createObject("SlowZone").addComponent<SlowTimeOnHit>();
    volume.enter();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.002f);
    frames(60 * 40 + 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    volume.enter(); // something else enters later: nothing happens
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RoundFixture, ASlowTimeVolumeLeftRunningByAResetDoesNotReachIntoTheNextRound) {
    auto& volume = scenes.current().createObject("SlowZone").addComponent<SlowTimeOnHit>();
    gc->startSimulate(1.0f);
    volume.enter();
    frames(60 * 10);
    gc->resetSimulate();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(SlowTimeOnHit::current) << "the reset ended the slow motion";
    gc->startSimulate(1.0f);
    gc->pauseGame();
    frames(60 * 35);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the old wait must not unpause the next round";
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(RoundFixture, DebugKeysActInTheirOrderWithinOneFrame) {
    auto& ui = scenes.current().createObject("UIs");
    gc->UIs = &ui;
    gc->startSimulate(1.0f);
    // S hides the interface, then D resets (which shows it again and sets up a new round).
    DebugKeys keys;
    keys.s = keys.d = true;
    gc->debugKeySource = [&] { return std::exchange(keys, DebugKeys{}); };
    frames(1);
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    EXPECT_TRUE(ui.activeSelf());
    keys.s = true;
    frames(1);
    EXPECT_FALSE(ui.activeSelf());
}

TEST_F(RoundFixture, RewardVideoCompletionThroughTheHostResetsTheRound) {
    engine::HostActivity::setHost(
        std::make_unique<engine::DesktopHost>(engine::DesktopHost::Mode::Instant, engine::loadPlacements()));
    gc->startSimulate(1.0f);
    auto* before = doll();
    gc->VideoClick();
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    frames(1);
    EXPECT_NE(doll(), before);
    engine::HostActivity::setHost(nullptr);
}

// The level's mission is shown when a round is set up unless its reward was owned at the reset, and
// the round is counted before the end screen hears of POSTGAME, so that screen shows it.
TEST_F(RoundFixture, TheRoundShowsTheLevelsMissionAndCountsItBeforeTheEndScreenOpens) {
    auto& persistent = data->object();
    auto* player = &persistent.createChild("PlayerData").addComponent<game::PlayerPersistentData>();
    auto& panelObject = scenes.current().createObject("MissionPanel");
    panelObject.addComponent<engine::Widget>();
    auto& panel = panelObject.addComponent<game::PanelMission>();
    auto& tween = panelObject.addComponent<engine::TweenPosition>();
    panel.tweener = &tween;
    panel.lbDesc = &panelObject.createChild("Desc").addComponent<engine::Label>();
    gc->pMission = &panel;

    game::UnlockMission& m = gc->currentLevel->specialUnlock;
    m.missionType = game::MissionType::Score;
    m.amount = 100;
    m.requireTime = 1;
    m.unlockType = game::SHOP_TYPE::DOLL;
    m.unlockSID = 5;
    gc->resetSimulate();
    EXPECT_FALSE(m.doneFromStart);
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(panel.lbDesc->text(), "Score 100 points 1 times (0/1)");
    gameSeconds(3.0);
    EXPECT_FALSE(panel.shown()) << "out of the way before the ride";

    int countAtEnd = -1;
    engine::Subscription atEnd = gc->OnStateChange.subscribe([&](game::GAMESTATE s) {
        if (s == game::GAMESTATE::POSTGAME) countAtEnd = m.count();
    });
    gc->startSimulate(1.0f);
    gc->score->addScore(500, game::SCORE_TYPE::DAMAGE); // points count only while simulating
    doll()->speed = 0.0f;
    gameSeconds(5.2);
    ASSERT_EQ(gc->State(), game::GAMESTATE::POSTGAME);
    EXPECT_EQ(countAtEnd, 1);
    EXPECT_TRUE(player->hasShopItem("DOLL5", 5));

    // Next round: the reward is owned, so the mission stays away.
    gc->resetSimulate();
    EXPECT_TRUE(m.doneFromStart);
    EXPECT_FALSE(panel.shown());
}
