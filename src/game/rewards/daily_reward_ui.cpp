/*
 * Drives the login reward panel of the menu. On start the panel checks the day once, keeps the
 * offered index in checkOrder and usually opens itself; the tiles and buttons are then filled from
 * that index. Single and doubled collection both end in collect, which leaves the decision to the
 * settings store, clears checkOrder and closes the panel. Scene content reaches these methods
 * through the operation names registered in awake.
 */
#include "game/rewards/daily_reward_ui.h"

#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/ads/open_ad.h"
#include "game/common/back_out.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward.h"

namespace game {
namespace {
// Returns a reference to the pointer, so awake and onDestroy can assign through it while current
// only reads it.
DailyRewardUI*& live() {
    static DailyRewardUI* ui = nullptr;
    return ui;
}
} // namespace

DailyRewardUI* DailyRewardUI::current() { return live(); }

void LoginItem::awake() {
    registerMessage("ClickItem", [this] { ClickItem(); });
}

// Day indices count from 0 and labels from 1: with today at 4, day 2 reads "Day 3" and day 4 reads
// "Today". A today of -1 matches no tile, so none is highlighted. Texts fall back to English when
// the game data or the language key is absent.
void LoginItem::setItem(int coin, int day, int today) {
    const GameFlowData* data = GameFlowData::instance();
    auto text = [data](const char* key, const char* english) {
        return data && data->selectedLangpack.has(key) ? data->selectedLangpack[key] : std::string(english);
    };
    if (lbDay)
        lbDay->setText(day == today ? text("today", "Today")
                                    : text("day", "Day") + " " + std::to_string(day + 1));
    if (lbCoin) lbCoin->setText("+" + std::to_string(coin));
    if (sprName) sprName->setSpriteName(day == today ? "btn_honfg" : "btn_xam");
}

void LoginItem::ClickItem() {
    if (menu) menu->CollectReward();
}

void DailyRewardUI::awake() {
    live() = this;
    try {
        // On a ContentError rewards_ stays empty, and CheckDaily and collect then return before
        // touching the store. Other exceptions pass through.
        rewards_ = loadDailyRewards();
    } catch (const engine::ContentError& e) {
        engine::Log::error("daily reward: {}; no day is offered until it is mended", e.what());
    }
    registerMessage("CollectX2Reward", [this] { CollectX2Reward(); });
    registerMessage("CollectX2Reward_CallBack", [this] { CollectX2Reward_CallBack(); });
    registerMessage("OpenGift", [this] { OpenGift(); });
    registerMessage("ShowDailyLoginReward", [this] { ShowDailyLoginReward(); });
    registerMessage("CollectReward", [this] { CollectReward(); });
    registerMessage("HideDailyPanel", [this] { HideDailyPanel(); });
}
void DailyRewardUI::onDestroy() {
    // Another panel may have registered itself since; its pointer must not be cleared by this one
    // going away.
    if (live() == this) live() = nullptr;
}

void DailyRewardUI::start() {
    BackOutPanel::addCloser(*this, [this] {
        // Returning false tells the caller that nothing was closed, which is the case when the
        // panel is absent or hidden.
        if (!loginRewardPanel || !loginRewardPanel->activeInHierarchy()) return false;
        HideDailyPanel();
        return true;
    });
    CheckDaily();
}

void DailyRewardUI::CheckDaily() {
    if (checked) return;
    // Set before the table is tested, so a panel with a broken table does not try again either.
    checked = true;
    if (!rewards_) return;
    // This call may also grant the free spin, so it changes the store even if the player never
    // collects.
    checkOrder = checkDaily(engine::Settings::store());
    offeredAtStart = checkOrder;
    // A menu that comes back onto the level list (after a round) keeps the offer for the main menu
    // instead of opening the panel behind the list; the Daily button still shows it.
    const GameFlowData* flow = GameFlowData::instance();
    if (checkOrder && !(flow && flow->loadLevelsList)) ShowDailyLoginReward();
}

void DailyRewardUI::ShowDailyLoginReward() {
    // Re-opened after collecting, the panel shows where the cycle stands and pays nothing more.
    const int today = checkOrder ? *checkOrder : -1;
    if (rewards_)
        for (std::size_t d = 0; d < listLoginItem.size() && d < rewards_->size(); ++d)
            if (listLoginItem[d]) listLoginItem[d]->setItem((*rewards_)[d], static_cast<int>(d), today);
    if (collectButton) collectButton->setActive(checkOrder.has_value());
    if (doubleButton) doubleButton->setActive(checkOrder.has_value());
    // Runs after both buttons have been switched, so the row is laid out for the ones now active.
    if (buttonRow) buttonRow->reposition();
    if (loginRewardPanel) loginRewardPanel->setActive(true);
}

void DailyRewardUI::HideDailyPanel() {
    if (loginRewardPanel) loginRewardPanel->setActive(false);
}

std::optional<int> DailyRewardUI::CollectReward() {
    engine::Log::info("AD");
    // The host's interstitial; whatever it does, the reward is paid.
    engine::HostActivity::call("ShowCollect");
    return collect(1);
}

void DailyRewardUI::CollectX2Reward() {
    // Without an offer no video is requested. Nothing is paid here; the coins come from
    // CollectX2Reward_CallBack.
    if (!checkOrder) return;
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo(kDoublePlacement, {}, &object());
}

// Does not look at checkOrder: if the day was collected in the meantime, the store refuses and
// nothing is returned.
std::optional<int> DailyRewardUI::CollectX2Reward_CallBack() { return collect(2); }

std::optional<int> DailyRewardUI::collect(int times) {
    if (!rewards_) return std::nullopt;
    const std::optional<DailyCollect> paid = collectDaily(engine::Settings::store(), *rewards_, times);
    // Cleared and hidden even when nothing was paid, for instance because another copy of the game
    // collected first; the offer shown would be stale.
    checkOrder.reset();
    HideDailyPanel();
    if (!paid) return std::nullopt;
    // Paid and recorded in one transaction; now the coins count as earned, and the coin display and
    // price buttons hear of the new balance.
    if (GameFlowData* data = GameFlowData::instance()) data->UpdateAchievement(7, paid->coins);
    if (PlayerPersistentData* p = PlayerPersistentData::instance())
        if (p->OnCoinChange.subscriberCount() > 0) p->OnCoinChange.raise(p->Coin());
    return paid->coins;
}

} // namespace game
