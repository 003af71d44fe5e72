#include "game/rewards/daily_reward_ui.h"

#include "engine/core/log.h"
#include "engine/store/settings.h"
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

void DailyRewardUI::awake() { live() = this; }
void DailyRewardUI::onDestroy() {
    if (live() == this) live() = nullptr;
}

void DailyRewardUI::start() { CheckDaily(); }

void DailyRewardUI::CheckDaily() {
    if (checked) return;
    checked = true;
    checkOrder = checkDaily(engine::Settings::store());
    offeredAtStart = checkOrder;
}

std::optional<int> DailyRewardUI::CollectReward() {
    engine::Log::info("AD");
    const std::optional<DailyCollect> paid = collectDaily(engine::Settings::store());
    checkOrder.reset();
    if (!paid) return std::nullopt;
    // Paid and recorded in one transaction; now the coins count as earned, and the coin display and
    // price buttons hear of the new balance.
    if (GameFlowData* data = GameFlowData::instance()) data->UpdateAchievement(7, paid->coins);
    if (PlayerPersistentData* p = PlayerPersistentData::instance())
        if (p->OnCoinChange.subscriberCount() > 0) p->OnCoinChange.raise(p->Coin());
    return paid->coins;
}

} // namespace game
