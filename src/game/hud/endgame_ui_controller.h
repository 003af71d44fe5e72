#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/sequence_scheduler.h"
#include "engine/tasks/task.h"

#include <cstdint>
#include <string>

namespace engine {
class Grid;
class Label;
class TweenAlpha;
} // namespace engine

namespace game {

// The panel of a finished round: settles the level's best score and the coins the round earned,
// counts the six categories, the total and the coins up one label after another, credits the coins,
// shows a badge for a new best and only then offers the way on (play again, menu). The count-up
// runs on real time, so a round that ends in slow motion is not settled at its crawl. It also offers to buy
// the level just played, and two rewarded videos: the coins once more, or the round once more.
class EndgameUIController : public engine::Component {
public:
    engine::Ref<engine::Label> coin;
    engine::Ref<engine::Label> damage, air, flip, bone, vehicle, dismember;
    // The round's total, counted up after the categories, and the level's best once this round is in.
    engine::Ref<engine::Label> total, best;
    float highScoreExchangeRate = 0.05f;
    float timeRun = 0.18f;
    engine::SequenceHandle cRunAnimated;
    int coinEarnedAmount = 0;
    engine::Ref<engine::Grid> grdButton;
    engine::Ref<engine::TweenAlpha> highScoreBonus;
    bool bestScore = false;
    int scoreCeilValue = 15000;
    engine::Ref<engine::SceneObject> replayButton;
    // Watches the round just played again.
    engine::Ref<engine::SceneObject> watchReplayButton;
    std::string replayBarTemplate = "ui/replay_bar";
    engine::Ref<engine::SceneObject> tomenuButton;
    // Shown with the end buttons: the doubled coins until taken, the level's purchase while unowned.
    engine::Ref<engine::SceneObject> x2CoinButton;
    // Offered on a level played without owning it: a video buys one more try.
    engine::Ref<engine::SceneObject> tryOnceMoreButton;
    engine::Ref<engine::SceneObject> unlockButton;
    engine::Ref<engine::Label> lbUnlockPrice;

    void awake() override;

    void show(std::int64_t total, std::int64_t damage, std::int64_t air, std::int64_t flip, std::int64_t bone,
              std::int64_t vehicle, std::int64_t dismember);
    void UnlockLevel();
    void X2Coin();
    void X2Coin_CallBack();
    void WatchAdTryOnceMore();
    void WatchAdTryOnceMore_CallBack();
    void Replay();
    void WatchReplay();
    void ToMenu();

    // The coins a round with this total earns (before any doubling); `newBest` adds the bonus.
    // `topUp` is the random amount above the ceiling, 11..999.
    static int coinsFor(std::int64_t total, bool newBest, int ceiling, float bonusRate, int topUp);

    // True once this round's coins are in the player's balance.
    bool coinsCredited() const { return credited_; }
    // True once the count-up has run to its end and the buttons are offered.
    bool finished() const { return credited_ && !cRunAnimated.running(); }
    bool doubled() const { return doubled_; }

private:
    engine::Task runAnimated();
    void refreshUnlock();
    void repositionButtons();

    bool credited_ = false;
    bool doubled_ = false;
    std::int64_t targets_[8]{};
};

} // namespace game
