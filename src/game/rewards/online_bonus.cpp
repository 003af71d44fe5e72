/*
 * Keeps a coin bonus that comes due once its interval has run out, and pays it into the stored
 * "Coin" balance. The time left and the due test are both worked out from the wall clock and the
 * start of the interval, so nothing has to tick between calls. Collecting pays the amount drawn
 * earlier and then starts the next interval with a new draw.
 */
#include "game/rewards/online_bonus.h"

#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "engine/time/wall_clock.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace game {

OnlineBonusController& OnlineBonusController::instance() {
    static OnlineBonusController bonus;
    return bonus;
}

// The first interval begins at construction and offers firstReward; random amounts start with the
// second one.
OnlineBonusController::OnlineBonusController() : lastTimeGetReward(engine::WallClock::now()) {}

void OnlineBonusController::CreateNewReward() {
    lastTimeGetReward = engine::WallClock::now();
    nextReward = std::uniform_int_distribution<int>(1000, 4999)(rng_);
}

std::int64_t OnlineBonusController::GetTimeLeft() const {
    // The clamp keeps the result within 0 to 300 even when the wall clock is set back: a start 50
    // seconds in the future would give 350 and shows as 300.
    return std::clamp<std::int64_t>(rewardDuration - (engine::WallClock::now() - lastTimeGetReward), 0,
                                    rewardDuration);
}

bool OnlineBonusController::canGetReward() const {
    return engine::WallClock::now() - lastTimeGetReward >= rewardDuration;
}

int OnlineBonusController::collect() {
    if (!canGetReward()) return 0;
    // Taken before CreateNewReward draws the next amount, so the sum paid and returned is the one
    // that was on show.
    const int coins = nextReward;
    engine::Settings::store().update([coins](engine::SettingsStore& s) {
        const int balance = std::max(0, s.getInt("Coin", 0));
        // Testing against INT_MAX - coins avoids overflowing the addition itself; a balance too
        // close to the limit stops at INT_MAX.
        s.setInt("Coin", balance > INT_MAX - coins ? INT_MAX : balance + coins);
    });
    CreateNewReward();
    return coins;
}

std::string formatCountdown(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    char text[32];
    // Minutes are not wrapped into hours, and two digits are a minimum width: 6000 seconds give
    // 100:00.
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

} // namespace game
