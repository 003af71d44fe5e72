/*
 * Runs the lucky wheel: the stock of spins, the draw, the prize and the motion shown on screen.
 * spinWheel draws a slot and pays its prize at once, so the outcome is settled without
 * WheelMotion, which only turns the wheel to a given marker. Spending a spin is a separate step,
 * takeStoredSpin, which spinWheel does not call. The slot table comes from content, and its checks
 * uphold what the draw relies on.
 */
#include "game/rewards/lucky_spin.h"

#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/settings.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

// Searches from the end for the last threshold not above r. With thresholds 0, 30 and 80, a draw
// of 45 gives slot 1 and a draw of 80 gives slot 2, so the gap up to the next threshold sets how
// many draws a slot receives. An empty list gives nothing.
std::optional<int> drawSpinSlot(const std::vector<int>& prizeSeed, int r) {
    for (int i = static_cast<int>(prizeSeed.size()) - 1; i >= 0; --i)
        if (prizeSeed[static_cast<std::size_t>(i)] <= r) return i;
    return std::nullopt;
}

// These codes must stay in step with spinPool, which maps the same four to their catalogues.
std::optional<SpinCategory> spinCategory(int code) {
    switch (code) {
    case -1: return SpinCategory{"DOLL", "doll"};
    case -2: return SpinCategory{"VEHICLE", "vehicle"};
    case -3: return SpinCategory{"PROP", "prop"};
    case -4: return SpinCategory{"KIT", "kit"};
    default: return std::nullopt;
    }
}

// A positive code is the number of coins itself. A category code gives one item the player lacks,
// chosen by pick, which receives the number of candidates and returns an index. Passing pick in
// keeps the randomness outside this function.
SpinPrize paySpinPrize(PlayerPersistentData& player, int code, const std::vector<CatalogueEntry>& pool,
                       const std::function<int(int)>& pick) {
    SpinPrize prize;
    if (code > 0) {
        prize.coins = code;
        player.addCoin(code);
        return prize;
    }
    const std::optional<SpinCategory> category = spinCategory(code);
    if (!category) return prize; // 0 pays nothing; codes below -4 are not content
    // Holds pointers into pool, so pool must not change before the prize is filled in.
    std::vector<const CatalogueEntry*> missing;
    for (const CatalogueEntry& entry : pool)
        if (!player.hasShopItem(category->keyPrefix + std::to_string(entry.id), entry.id))
            missing.push_back(&entry);
    // Also reached when the pool itself is empty, so a category without entries pays the coins
    // too.
    if (missing.empty()) {
        prize.coins = kSpinOwnedCategoryCoins;
        player.addCoin(kSpinOwnedCategoryCoins);
        return prize;
    }
    const int count = static_cast<int>(missing.size());
    // The clamp keeps an index outside the list from pick within range; count is at least 1 here.
    const CatalogueEntry& won = *missing[static_cast<std::size_t>(std::clamp(pick(count), 0, count - 1))];
    prize.token = category->keyPrefix + std::to_string(won.id);
    prize.itemName = won.itemName;
    prize.icon = category->iconPrefix + std::to_string(won.id);
    player.unlockItem(prize.token);
    return prize;
}

bool takeStoredSpin() {
    bool taken = false;
    engine::Settings::store().update([&taken](engine::SettingsStore& s) {
        const int stock = s.getInt("Spin", 0);
        // Test and decrement share one update, so the stock cannot drop below zero here; a stock
        // of 0 or less is left unchanged.
        taken = stock > 0;
        if (taken) s.setInt("Spin", stock - 1);
    });
    return taken;
}

bool buyTenSpins(PlayerPersistentData& player) {
    (void)player; // the coin event is raised by the registered holder
    return PlayerPersistentData::payAlong(-kTenSpinsPrice, [](engine::SettingsStore& s) {
        // The balance is checked before any write, so a refusal leaves the spin stock as it was.
        if (s.getInt("Coin", 0) < kTenSpinsPrice) return false;
        // A negative stock counts as 0, so the purchase yields the full ten: -3 becomes 10, not 7.
        s.setInt("Spin", std::max(0, s.getInt("Spin", 0)) + 10);
        return true;
    });
}

namespace {
constexpr char kWheelFile[] = "rewards/lucky_wheel.json";

int intAt(const nlohmann::json& slot, const char* key, const std::string& where) {
    const auto it = slot.find(key);
    // A number written as 2.0 is a float to the JSON library and is refused too. The error carries
    // the full path, such as "slots[2].seed".
    if (it == slot.end() || !it->is_number_integer())
        throw engine::ContentError(kWheelFile, where + "." + key, "must be a whole number");
    return it->get<int>();
}
} // namespace

std::vector<WheelSlot> readLuckyWheel(const nlohmann::json& doc) {
    const auto slots = doc.find("slots");
    // Calling find on something other than an object returns end(), so testing is_object
    // afterwards is early enough.
    if (!doc.is_object() || slots == doc.end() || !slots->is_array() || slots->empty())
        throw engine::ContentError(kWheelFile, "slots", "must be a list of at least one slot");
    std::vector<WheelSlot> wheel;
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const nlohmann::json& slot = (*slots)[i];
        const std::string where = "slots[" + std::to_string(i) + "]";
        if (!slot.is_object()) throw engine::ContentError(kWheelFile, where, "must be an object");
        WheelSlot w;
        w.seed = intAt(slot, "seed", where);
        w.prize = intAt(slot, "prize", where);
        if (const auto a = slot.find("angle"); a != slot.end() && a->is_number()) w.angle = a->get<float>();
        // A first threshold above 0 would leave low draws without a slot: a spin paid for nothing.
        if (i == 0 && w.seed != 0)
            throw engine::ContentError(kWheelFile, where + ".seed", "the first must be 0");
        // Strictly rising thresholds are what the backward search in drawSpinSlot needs. With 0,
        // 30, 30 the middle slot could never be drawn.
        if (i > 0 && w.seed <= wheel.back().seed)
            throw engine::ContentError(kWheelFile, where + ".seed", "must be above the one before");
        if (w.seed >= kSpinMaxSeed)
            throw engine::ContentError(kWheelFile, where + ".seed", "must be below 100");
        if (w.prize < -4) throw engine::ContentError(kWheelFile, where + ".prize", "must be -4 or above");
        wheel.push_back(w);
    }
    return wheel;
}

std::vector<WheelSlot> loadLuckyWheel() { return readLuckyWheel(engine::Resources::loadJson(kWheelFile)); }

const std::vector<CatalogueEntry>* spinPool(const GameFlowData& data, int code) {
    switch (code) {
    case -1: return &data.dollPoolPrefab;
    case -2: return &data.vehiclePoolPrefab;
    case -3: return &data.propPoolPrefab;
    case -4: return &data.kitPoolPrefab;
    default: return nullptr;
    }
}

SpinResult spinWheel(PlayerPersistentData& player, const GameFlowData& data,
                     const std::vector<WheelSlot>& wheel) {
    std::vector<int> seeds;
    for (const WheelSlot& w : wheel) seeds.push_back(w.seed);
    const int r = engine::Random::range(0, kSpinMaxSeed);
    SpinResult result;
    const std::optional<int> slot = drawSpinSlot(seeds, r);
    // Only an empty wheel gets here when the table came from readLuckyWheel, since its first
    // threshold is 0.
    if (!slot) return result;
    result.slot = *slot;
    engine::Log::info("lucky spin: slot {}", *slot);
    const int code = wheel[static_cast<std::size_t>(*slot)].prize;
    // Static, so that the reference handed on for coin slots, which have no pool, refers to a
    // lasting object.
    static const std::vector<CatalogueEntry> none;
    const std::vector<CatalogueEntry>* pool = spinPool(data, code);
    result.prize = paySpinPrize(player, code, pool ? *pool : none,
                                [](int count) { return engine::Random::range(0, count); });
    return result;
}

// Phase 0 turns at full speed for the given turns (3 turns are 1080 degrees), phase 1 slows down,
// phase 2 is finished. The wheel's angle is not reset, so a new spin goes on from where the last
// one stopped. span_ gets its real value when phase 1 begins.
void WheelMotion::start(float markerAngle, float speed, int turns, int jitter) {
    marker_ = markerAngle;
    speed_ = base_ = speed;
    remaining_ = static_cast<float>(turns) * 360.f;
    span_ = 2.f;
    phase_ = 0;
    jitter_ = jitter;
    spinning_ = true;
}

bool WheelMotion::step(float dt) {
    if (!spinning_) return false;
    // The end is reported on the step after the wheel stops, and once per start: later steps
    // return false.
    if (phase_ > 1) {
        spinning_ = false;
        return true;
    }
    const float turn = speed_ * dt;
    angle_ = std::fmod(angle_ + turn, 360.f);
    remaining_ -= turn;
    if (phase_ == 1) {
        // Speed falls in proportion to what is left: half the span remaining means half the base
        // speed. This approach would only creep towards zero, so a speed below 2 ends it.
        speed_ = remaining_ * base_ / span_;
        if (speed_ < 2.f || remaining_ <= 0.f) phase_ = 2;
    } else if (remaining_ <= 0.f) {
        phase_ = 1;
        // What is left to turn the marker up to the pointer, counter-clockwise, and at least half a
        // turn so that the slowdown is seen.
        float a = std::fmod(720.f - std::fmod(angle_ + marker_, 360.f), 360.f);
        // With the wheel at 100 and the marker at 50, 210 degrees remain and are kept. At 200 and
        // 90 only 70 remain, so a full turn makes it 430. The jitter then moves the stop slightly
        // off the marker.
        if (a < 180.f) a += 360.f;
        a += static_cast<float>(jitter_);
        remaining_ = span_ = a;
    }
    return false;
}

// Minutes are not carried into hours: 75 gives "01:15" and 3600 gives "60:00". Negative input
// shows "00:00".
std::string formatSpinCountdown(int seconds) {
    seconds = std::max(0, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Reports Ready only on the refresh where a running countdown reaches zero; further refreshes at
// zero, or a first one, give Nothing. The clamp keeps a negative elapsed time from showing more
// than the full wait. Fractions are cut off, so 0.9 seconds left already counts as zero.
FreeSpinCountdown::Show FreeSpinCountdown::refresh(double sinceLastFree) {
    const double left = std::clamp(kFreeSpinSeconds - sinceLastFree, 0.0, double(kFreeSpinSeconds));
    remaining_ = static_cast<int>(std::trunc(left));
    if (remaining_ > 0) {
        counting_ = true;
        return Show::Counting;
    }
    if (!counting_) return Show::Nothing;
    counting_ = false;
    return Show::Ready;
}

} // namespace game
