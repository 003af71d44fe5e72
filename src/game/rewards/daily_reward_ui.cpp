#include "game/rewards/daily_reward_ui.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/daily_reward.h"

namespace game {
namespace {
DailyRewardUI*& live() {
    static DailyRewardUI* ui = nullptr;
    return ui;
}
} // namespace

DailyRewardUI* DailyRewardUI::current() { return live(); }

void LoginItem::awake() {
    registerMessage("ClickItem", [this] { ClickItem(); });
}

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
    registerMessage("OpenGift", [this] { OpenGift(); });
    registerMessage("ShowDailyLoginReward", [this] { ShowDailyLoginReward(); });
    registerMessage("CollectReward", [this] { CollectReward(); });
    registerMessage("HideDailyPanel", [this] { HideDailyPanel(); });
}
void DailyRewardUI::onDestroy() {
    if (live() == this) live() = nullptr;
}

void DailyRewardUI::start() { CheckDaily(); }

void DailyRewardUI::CheckDaily() {
    if (checked) return;
    checked = true;
    checkOrder = checkDaily(engine::Settings::store());
    offeredAtStart = checkOrder;
    if (checkOrder) ShowDailyLoginReward();
}

void DailyRewardUI::ShowDailyLoginReward() {
    // Re-opened after collecting, the panel shows where the cycle stands and pays nothing more.
    const int today = checkOrder ? *checkOrder : -1;
    for (std::size_t d = 0; d < listLoginItem.size() && d < kDailyRewards.size(); ++d)
        if (listLoginItem[d]) listLoginItem[d]->setItem(kDailyRewards[d], static_cast<int>(d), today);
    if (collectButton) collectButton->setActive(checkOrder.has_value());
    if (loginRewardPanel) loginRewardPanel->setActive(true);
}

void DailyRewardUI::HideDailyPanel() {
    if (loginRewardPanel) loginRewardPanel->setActive(false);
}

std::optional<int> DailyRewardUI::CollectReward() {
    engine::Log::info("AD");
    // The host's interstitial; whatever it does, the reward is paid.
    engine::HostActivity::call("ShowCollect");
    const std::optional<DailyCollect> paid = collectDaily(engine::Settings::store());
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
