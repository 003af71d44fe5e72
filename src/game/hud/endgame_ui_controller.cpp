/*
 * Settles a finished round and runs its panel. show() stores the best score, works out the coins
 * and fills targets_; the runAnimated() sequence then counts the labels up, credits the coins and
 * reveals the buttons. Button presses and video callbacks arrive as messages registered in
 * awake(). The credited_ and doubled_ flags start afresh with each show(), and the level,
 * controller and player data are looked up at each use because they may be absent.
 */
#include "game/hud/endgame_ui_controller.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/ads/open_ad.h"
#include "game/progression/coin_check.h"
#include "game/progression/panel_mission.h"
#include "game/progression/player_persistent_data.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_viewer.h"
#include "game/round/core/score.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

namespace {
void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    // Unset references are skipped, so a panel may leave out some of its buttons.
    if (o) o->setActive(on);
}
Level* currentLevel() {
    GameController* gc = GameController::instance.get();
    return gc ? gc->currentLevel.get() : nullptr;
}
} // namespace

void EndgameUIController::awake() {
    // Messages are matched by these exact strings, so renaming a method must not change its string
    // unless the senders change too.
    registerMessage("UnlockLevel", [this] { UnlockLevel(); });
    registerMessage("X2Coin", [this] { X2Coin(); });
    registerMessage("X2Coin_CallBack", [this] { X2Coin_CallBack(); });
    registerMessage("WatchAdTryOnceMore", [this] { WatchAdTryOnceMore(); });
    registerMessage("WatchAdTryOnceMore_CallBack", [this] { WatchAdTryOnceMore_CallBack(); });
    registerMessage("Replay", [this] { Replay(); });
    registerMessage("WatchReplay", [this] { WatchReplay(); });
    registerMessage("ToMenu", [this] { ToMenu(); });
    OpenAD::Instance().YSAD("ShowEndAD");
}

// With a ceiling of 15000, a rate of 0.05 and a top-up of 500, a total of 20000 gives 15500 coins;
// a new best adds 775 for 16275. A total equal to the ceiling is paid as it is.
int EndgameUIController::coinsFor(std::int64_t total, bool newBest, int ceiling, float bonusRate, int topUp) {
    // Worked in 64 bits and clamped to what the coin balance holds: a freak round or a huge ceiling
    // in the content must not wrap the coins negative.
    constexpr std::int64_t kMaxCoins = std::numeric_limits<int>::max();
    std::int64_t coins = std::clamp<std::int64_t>(total, 0, kMaxCoins);
    if (coins > ceiling) coins = static_cast<std::int64_t>(ceiling) + topUp;
    // The bonus is at least 1 and, from there up, at most the coins themselves. Ten coins at 0.05
    // give 0.5, which is raised to 1, and even a new best worth 0 coins pays 1. Capping before the
    // cast also keeps a huge rate within the integer's range.
    if (newBest) {
        const double raw = static_cast<double>(bonusRate) * static_cast<double>(coins);
        std::int64_t bonus =
            raw >= 1.0 ? static_cast<std::int64_t>(std::min(raw, static_cast<double>(coins))) : 1;
        coins += bonus;
    }
    return static_cast<int>(std::clamp<std::int64_t>(coins, 0, kMaxCoins));
}

void EndgameUIController::show(std::int64_t totalV, std::int64_t damageV, std::int64_t airV,
                               std::int64_t flipV, std::int64_t boneV, std::int64_t vehicleV,
                               std::int64_t dismemberV) {
    // The panel can be shown again for a later round, so whatever the last one left visible is
    // hidden first. runAnimated() brings the buttons back once the coins are credited.
    setActive(replayButton, false);
    setActive(watchReplayButton, false);
    setActive(tomenuButton, false);
    setActive(x2CoinButton, false);
    setActive(unlockButton, false);
    setActive(tryOnceMoreButton, false);
    if (highScoreBonus) highScoreBonus->object().setActive(false);

    Level* level = currentLevel();
    // Without a loaded level the score is stored and read under id 0.
    const int levelID = level ? level->levelID : 0;
    PlayerPersistentData* data = PlayerPersistentData::instance();
    if (!data) engine::Log::warn("the end screen found no player data; nothing is stored");
    // The store reads best scores back as 32-bit integers.
    bestScore =
        data ? data->setBestScore(levelID, std::clamp(totalV, -Score::kMaxPoints, Score::kMaxPoints)) : false;

    // The random top-up is drawn only above the ceiling, so a round below it leaves the sequence alone.
    const bool aboveCeiling = totalV > scoreCeilValue;
    // This test has to agree with the one in coinsFor(), or a capped round would get no top-up. At
    // the default ceiling 15000 draws nothing and 15001 does.
    const int topUp = aboveCeiling ? engine::Random::range(11, 1000) : 0;
    coinEarnedAmount = coinsFor(totalV, bestScore, scoreCeilValue, highScoreExchangeRate, topUp);
    // Cleared before the new count-up starts, so that coinsCredited() and finished() don't answer
    // for the previous round and the doubling can be taken again.
    credited_ = false;
    doubled_ = false;

    for (auto* label : {&damage, &air, &flip, &bone, &vehicle, &dismember, &total, &coin})
        if (*label) (*label)->setText("0");
    if (best) best->setText(std::to_string(data ? data->getBestScore(levelID) : totalV));
    // A count-up still running would write to the same labels and credit coinEarnedAmount, which
    // already holds the new round's coins.
    cRunAnimated.stop();
    // The round has been counted already (endGame reports it before the state changes), so the
    // panel shows this round's progress.
    if (level && level->specialUnlock.amount > 0 && !level->specialUnlock.doneFromStart)
        if (GameController* gc = GameController::instance.get(); gc && gc->pMission)
            gc->pMission->ShowMission(level->specialUnlock);
    // The order must match labels[] in runAnimated(), which pairs the two by index. The values are
    // copied into a member because the sequence goes on over later frames, when this array is
    // gone.
    const std::int64_t values[8] = {damageV,  airV,       flipV,  boneV,
                                    vehicleV, dismemberV, totalV, coinEarnedAmount};
    std::copy(std::begin(values), std::end(values), targets_);
    cRunAnimated = startSequence(runAnimated());
}

engine::Task EndgameUIController::runAnimated() {
    engine::Ref<engine::Label>* labels[8] = {&damage,  &air,       &flip,  &bone,
                                             &vehicle, &dismember, &total, &coin};
    // Real frames and real seconds: a round that ended in slow motion (a tenth of normal speed over
    // a canyon) would otherwise count its labels up at that crawl.
    for (int i = 0; i < 8; ++i) {
        const double target = static_cast<double>(targets_[i]);
        double current = 0.0;
        // The step is fixed once per label from the current frame's length. At 60 frames a second
        // and a timeRun of 0.18, a target of 1800 moves by about 167 a frame and is reached on the
        // 11th step, where the clamp stops it at exactly 1800. A zero or negative target gives no
        // positive step, so it is written at once and takes a single frame.
        const double increment = static_cast<double>(engine::Time::unscaledDeltaTime()) * target / timeRun;
        do {
            // A stopped clock or a bad run time would never get there: jump to the end instead.
            current = increment > 0.0 ? std::clamp(current + increment, current, target) : target;
            if (*labels[i]) (*labels[i])->setText(std::to_string(static_cast<std::int64_t>(current)));
            co_await engine::nextFrame();
        } while (current < target);
    }
    // Credited before the badge and its waits. The flag is set even without player data, since
    // finished() depends on it.
    if (PlayerPersistentData* data = PlayerPersistentData::instance()) data->addCoin(coinEarnedAmount);
    credited_ = true;
    co_await engine::waitRealSeconds(0.15f);
    if (highScoreBonus) {
        if (bestScore) {
            highScoreBonus->object().setActive(true);
            highScoreBonus->resetToBeginning();
            highScoreBonus->playForward();
        } else {
            highScoreBonus->setEnabled(false);
            highScoreBonus->object().setActive(false);
        }
    }
    co_await engine::waitRealSeconds(0.1f);
    setActive(tomenuButton, true);
    setActive(replayButton, true);
    {
        // Offered only for a finished recording with something on its tape; without a recorder the
        // button stays hidden.
        const ReplayRecorder* recorder = scene().findObjectOfType<ReplayRecorder>();
        setActive(watchReplayButton, recorder && recorder->finished() && !recorder->tape().empty());
    }
    setActive(x2CoinButton, coinEarnedAmount > 0);
    refreshUnlock();
    // Comes last, because the rows can only be laid out once every button's visibility is decided.
    repositionButtons();
}

void EndgameUIController::repositionButtons() {
    if (grdButton) grdButton->reposition();
    // The video and purchase buttons share a row of their own, which closes up the same way.
    for (auto* o : {&x2CoinButton, &unlockButton, &tryOnceMoreButton})
        if (*o && (*o)->parentObject())
            if (auto* row = (*o)->parentObject()->getComponent<engine::Grid>();
                row && row != grdButton.get()) {
                // One button is enough to find the shared row, so the search ends at the first
                // hit. The main grid is excluded above because it has already been laid out.
                row->reposition();
                break;
            }
}

void EndgameUIController::refreshUnlock() {
    Level* level = currentLevel();
    PlayerPersistentData* data = PlayerPersistentData::instance();
    // A missing level or missing player data counts as owned: no purchase is offered, and the
    // price below is read only when a level exists.
    const bool owned =
        !level || !data || data->hasShopItem("LEVEL" + std::to_string(level->levelID), level->levelID);
    setActive(unlockButton, !owned);
    setActive(tryOnceMoreButton, !owned);
    if (!owned && lbUnlockPrice) lbUnlockPrice->setText(std::to_string(level->price));
}

void EndgameUIController::UnlockLevel() {
    Level* level = currentLevel();
    PlayerPersistentData* data = PlayerPersistentData::instance();
    if (!level || !data) return;
    CoinCheck* shop = CoinCheck::instance();
    // CoinCheck decides when there is one; otherwise the balance is compared directly, and a
    // balance equal to the price is enough.
    if (shop ? !shop->CheckEnoughCoin(level->price) : data->Coin() < level->price) return;
    // Must be spelled as in refreshUnlock(), which looks up this key to hide the purchase and
    // retry buttons.
    const std::string key = "LEVEL" + std::to_string(level->levelID);
    if (data->buyItem(level->price, key)) {
        setActive(replayButton, true);
        refreshUnlock();
        repositionButtons();
    }
}

// Only requests the video and adds no coins itself; X2Coin_CallBack() does that.
void EndgameUIController::X2Coin() {
    if (doubled_) return;
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("X2Coin", {}, &object());
}

void EndgameUIController::X2Coin_CallBack() {
    // Once per round, however often the host calls back.
    if (doubled_) return;
    doubled_ = true;
    if (PlayerPersistentData* data = PlayerPersistentData::instance()) data->addCoin(coinEarnedAmount);
    // coinEarnedAmount keeps the single amount, so 775 earned shows as 1550 here. Doubling in 64
    // bits keeps the label right near the int limit.
    if (coin) coin->setText(std::to_string(static_cast<std::int64_t>(coinEarnedAmount) * 2));
    setActive(x2CoinButton, false);
    repositionButtons();
}

void EndgameUIController::WatchAdTryOnceMore() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("WatchAdTryOnceMore", {}, &object());
}

// The new try starts here, not at the button press, which only requests the video.
void EndgameUIController::WatchAdTryOnceMore_CallBack() {
    if (GameController* gc = GameController::instance.get()) gc->resetSimulate();
}

void EndgameUIController::Replay() {
    if (GameController* gc = GameController::instance.get()) gc->ClickResetSimulate();
}

void EndgameUIController::WatchReplay() {
    ReplayRecorder* recorder = scene().findObjectOfType<ReplayRecorder>();
    if (!recorder || !recorder->finished()) return;
    // A viewer already in the scene is reused; the template is loaded and instantiated only when
    // none is found.
    ReplayViewer* viewer = scene().findObjectOfType<ReplayViewer>(true);
    if (!viewer) {
        const auto bar = engine::Resources::loadTemplate(replayBarTemplate);
        if (!bar) {
            engine::Log::error("the replay screen {} could not be loaded", replayBarTemplate);
            return;
        }
        viewer = engine::instantiate(*bar, scene()).getComponentInChildren<ReplayViewer>(true);
        if (!viewer) return;
    }
    viewer->returnTo = &object();
    viewer->open(*recorder);
}

void EndgameUIController::ToMenu() {
    if (GameController* gc = GameController::instance.get()) gc->toMenu();
}

} // namespace game
