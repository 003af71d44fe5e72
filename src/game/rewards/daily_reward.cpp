/*
 * Keeps the login reward cycle in the settings store as one text record, the date of the last
 * collection and its day index. The menu asks checkDaily which index is on offer, and collectDaily
 * later pays it; both read the record through storedDailyRecord and let dailyOffer decide, so they
 * apply the same rule. Each does its reading and writing inside a single store update. The coin
 * table is read separately, checked in full, and handed to collectDaily by the caller.
 */
#include "game/rewards/daily_reward.h"

#include "engine/content/field_reader.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {
namespace {

using LocalDate = engine::WallClock::LocalDate;

// Index -1 makes dailyOffer start the cycle at 0. This text must itself parse, because
// storedDailyRecord dereferences the parsed result without a check.
constexpr std::string_view kDefaultRecord = "2017:12:20:-1";
constexpr char kDailyRewardsFile[] = "rewards/daily_rewards.json";

// One decimal integer as the record writes it: an optional minus, no leading zeros, no sign on 0.
std::optional<int> readNumber(std::string_view text) {
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // Nine digits at most keeps the value within an int: 999999999 fits, while ten digits might
    // not.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    if (text.starts_with('-') && digits == "0") return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12a" is refused, and so is "+5", since from_chars takes
    // no plus sign.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes no padding zeros, which readNumber would refuse when the record is read back.
std::string dateText(LocalDate d) {
    return std::to_string(d.year) + ":" + std::to_string(d.month) + ":" + std::to_string(d.day);
}

LocalDate today() { return engine::WallClock::localDate(engine::WallClock::now()); }

} // namespace

std::optional<DailyRecord> parseDailyRecord(std::string_view text) {
    std::vector<int> parts;
    while (true) {
        const std::size_t colon = text.find(':');
        // Without a further colon the count is npos, so substr takes all the remaining text as the
        // last number.
        const std::optional<int> n = readNumber(text.substr(0, colon));
        if (!n) return std::nullopt;
        parts.push_back(*n);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
        // A colon after the fourth number promises a fifth part, so "2017:12:20:-1:" is refused
        // here.
        if (parts.size() == 4) return std::nullopt;
    }
    if (parts.size() != 4) return std::nullopt;
    using namespace std::chrono;
    // In range before the calendar types see them: they keep only the low bits of a day or a year.
    if (parts[0] < 1 || parts[0] > 9999 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return std::nullopt;
    const year_month_day ymd{year(parts[0]), month(static_cast<unsigned>(parts[1])),
                             day(static_cast<unsigned>(parts[2]))};
    // The ranges above still let through days such as 2023:2:30; ok() refuses those.
    if (!ymd.ok() || parts[3] < -1 || parts[3] >= kDailyCycle) return std::nullopt;
    return DailyRecord{{parts[0], parts[1], parts[2]}, parts[3]};
}

std::string formatDailyRecord(const DailyRecord& r) {
    return dateText(r.date) + ":" + std::to_string(r.index);
}

// Only the order of the dates counts, not the gap: index 2 collected on the 3rd gives 3 on the 4th
// and also on the 10th. After index 5 the next would be 6, which wraps to 0. If the clock is set
// back before the recorded date, nothing is offered until the date has passed it again.
std::optional<int> dailyOffer(const DailyRecord& last, LocalDate now) {
    if (!(last.date < now)) return std::nullopt;
    const int next = last.index + 1;
    return next >= kDailyCycle ? 0 : next;
}

DailyRecord storedDailyRecord(const engine::SettingsStore& store) {
    const std::string text = store.getString(kDailyRewardKey, kDefaultRecord);
    if (std::optional<DailyRecord> r = parseDailyRecord(text)) return *r;
    engine::Log::warn("the daily reward record \"{}\" cannot be read; it counts as collected long ago", text);
    return *parseDailyRecord(kDefaultRecord);
}

std::optional<int> checkDaily(engine::SettingsStore& store) {
    const LocalDate now = today();
    // The callback captures by value, so the result sits in a shared object that a copy of the
    // callback writes to as well.
    auto offered = std::make_shared<std::optional<int>>();
    store.update([now, offered](engine::SettingsStore& s) {
        *offered = dailyOffer(storedDailyRecord(s), now);
        // The collection record does not change here, so an uncollected day is still on offer at
        // the next check; the stored spin day is what stops a second spin.
        if (!*offered || s.getString(kDailySpinDayKey) == dateText(now)) return;
        // Capping before adding keeps a stock of INT_MAX where it is instead of overflowing.
        s.setInt("Spin", std::min(s.getInt("Spin", 0), INT_MAX - 1) + 1);
        s.setString(kDailySpinDayKey, dateText(now));
        s.setInt("RewardedLevelPlayToday", 0);
    });
    return *offered;
}

DailyRewards readDailyRewards(const nlohmann::json& doc) {
    const engine::FieldReader root(doc, kDailyRewardsFile, "");
    root.allowOnly({"comment", "coins"});
    const std::vector<float> coins = root.numbers("coins");
    if (coins.size() != kDailyCycle) root.fail("coins", "must list the coins of the six days");
    DailyRewards out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Whole and within reach of a balance, so that even the doubled day cannot overflow it.
        if (coins[i] != std::floor(coins[i]) || coins[i] < 1 || coins[i] > 1'000'000)
            root.fail("coins", "day " + std::to_string(i + 1) + " must pay a whole number from 1 to 1000000");
        out[i] = static_cast<int>(coins[i]);
    }
    return out;
}

DailyRewards loadDailyRewards() { return readDailyRewards(engine::Resources::loadJson(kDailyRewardsFile)); }

std::optional<DailyCollect> collectDaily(engine::SettingsStore& store, const DailyRewards& rewards,
                                         int times) {
    const LocalDate now = today();
    auto paid = std::make_shared<std::optional<DailyCollect>>();
    store.update([now, paid, rewards, times](engine::SettingsStore& s) {
        // Clears what an earlier run of the callback may have left, so a run that finds no offer
        // reports none.
        paid->reset();
        const std::optional<int> index = dailyOffer(storedDailyRecord(s), now);
        if (!index) return;
        const int coins = rewards[static_cast<std::size_t>(*index)] * std::max(1, times);
        const int balance = std::max(0, s.getInt("Coin", 0));
        // The test subtracts rather than adds, so it cannot overflow itself; a sum beyond INT_MAX
        // is held at INT_MAX.
        s.setInt("Coin", balance > INT_MAX - coins ? INT_MAX : balance + coins);
        // Storing today's date closes the offer: a second call today finds the date no longer
        // earlier and pays nothing.
        s.setString(kDailyRewardKey, formatDailyRecord({now, *index}));
        *paid = DailyCollect{*index, coins};
    });
    return *paid;
}

} // namespace game
