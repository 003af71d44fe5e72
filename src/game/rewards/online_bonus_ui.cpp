/*
 * Shows the online bonus on a label and a button sprite, and pays it when the button's "Collect"
 * message arrives. Each update polls the shared controller and folds what should be on screen into
 * one number, so label and sprite are touched only when that number changes.
 */
#include "game/rewards/online_bonus_ui.h"

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/online_bonus.h"

namespace game {

void OnlineBonusUI::awake() {
    registerMessage("Collect", [this] { Collect(); });
}

void OnlineBonusUI::update() {
    const OnlineBonusController& bonus = OnlineBonusController::instance();
    // Both branches below use this one answer, so the text and the sprite agree within a frame.
    const bool ready = bonus.canGetReward();
    // Ready shows as -(reward) so a new reward of the same countdown redraws too.
    const long long state = ready ? -bonus.nextReward : bonus.GetTimeLeft();
    // Countdown values run from 0 to 300 and a due bonus of 1000 gives -1000, so the two kinds of
    // state cannot be mistaken for each other.
    if (state == shown_) return;
    shown_ = state;
    if (lbTime)
        lbTime->setText(ready ? "+" + std::to_string(bonus.nextReward)
                              : formatCountdown(bonus.GetTimeLeft()));
    if (sprButton) sprButton->setSpriteName(ready ? "btn_honfg" : "btn_xam");
}

void OnlineBonusUI::Collect() {
    const int coins = OnlineBonusController::instance().collect();
    // A press during the countdown returns 0 and must not count towards the achievement.
    if (coins <= 0) return;
    if (GameFlowData* data = GameFlowData::instance()) data->UpdateAchievement(7, coins);
    if (PlayerPersistentData* p = PlayerPersistentData::instance())
        if (p->OnCoinChange.subscriberCount() > 0) p->OnCoinChange.raise(p->Coin());
    // -1 is neither a countdown value nor a drawn reward, so the next update is sure to redraw.
    shown_ = -1;
}

} // namespace game
