#include "game/rewards/rewards_components.h"

#include "game/rewards/daily_reward_ui.h"

namespace game {

engine::ComponentTables rewardsComponents() {
    auto daily = engine::fieldsOf<DailyRewardUI>(
        "DailyRewardUI", "The login reward: checks the day when the menu starts and pays the offered day.");
    return {daily};
}

} // namespace game
