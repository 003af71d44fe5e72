#pragma once

#include "engine/time/wall_clock.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace game {

// The login reward: a six-day cycle that advances one step per day on which a reward is collected,
// however many calendar days lie between.
inline constexpr int kDailyCycle = 6;
// Coins paid on each day index of the cycle, as content/rewards/daily_rewards.json gives them.
using DailyRewards = std::array<int, kDailyCycle>;
// Throws engine::ContentError unless "coins" lists exactly six whole numbers above 0.
DailyRewards readDailyRewards(const nlohmann::json& doc);
DailyRewards loadDailyRewards();

inline constexpr char kDailyRewardKey[] = "DailyReward";
// The local date ("2025:1:9") of the last day whose free spin was granted: the spin comes once per
// offered day, not once per visit to the menu.
inline constexpr char kDailySpinDayKey[] = "DailySpinDay";

struct DailyRecord {
    engine::WallClock::LocalDate date;
    int index = -1; // the day index collected last, -1 before the first
};

// "year:month:day:index", decimal integers without leading zeros; nothing for any other text, a
// date that does not exist or an index outside -1..5.
std::optional<DailyRecord> parseDailyRecord(std::string_view text);
std::string formatDailyRecord(const DailyRecord& record);

// The day index offered today after `last`, or nothing when `last` is not earlier than today.
std::optional<int> dailyOffer(const DailyRecord& last, engine::WallClock::LocalDate today);

// The stored record; one that cannot be read counts as a reward collected long ago at index -1 (and
// is logged), so the player is offered day 0 rather than nothing ever again.
DailyRecord storedDailyRecord(const engine::SettingsStore& store);

// The menu has loaded: the day index on offer now (nothing when today's reward is collected). On the
// first check of an offered day it grants the day's free spin and clears "RewardedLevelPlayToday".
std::optional<int> checkDaily(engine::SettingsStore& store);

struct DailyCollect {
    int index = 0;
    int coins = 0;
};
// Pays the day on offer (`times` its coins: 2 for the doubled collection) and stores the record;
// nothing when no day is on offer (already collected, also by another copy of the game).
std::optional<DailyCollect> collectDaily(engine::SettingsStore& store, const DailyRewards& rewards,
                                         int times = 1);

} // namespace game
