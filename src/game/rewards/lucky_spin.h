#pragma once

#include "game/progression/catalogue_entry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

class PlayerPersistentData;

// The draw range of the wheel: r is drawn from [0, kSpinMaxSeed).
inline constexpr int kSpinMaxSeed = 100;
inline constexpr int kTenSpinsPrice = 4000;
// Paid instead of an item when the player owns the whole category already.
inline constexpr int kSpinOwnedCategoryCoins = 5000;
inline constexpr int kFreeSpinSeconds = 400;

// The slot that `r` selects: scanning from the last slot, the first whose threshold is <= r.
// Empty when r lies below the first threshold (a table that should not ship).
std::optional<int> drawSpinSlot(const std::vector<int>& prizeSeed, int r);

// A prize code of the wheel: >0 coins, 0 nothing, -1 doll, -2 vehicle, -3 prop, -4 kit.
struct SpinCategory {
    const char* keyPrefix;  // ownership token prefix, "DOLL"
    const char* iconPrefix; // sprite prefix, "doll"
};
// Empty for a code that names no category (0, coins, or below -4).
std::optional<SpinCategory> spinCategory(int code);

// What one paid prize turned out to be.
struct SpinPrize {
    int coins = 0;        // coins credited (the code, or 5000 for an owned-out category)
    std::string token;    // the item unlocked ("KIT2"), empty for coins or nothing
    std::string itemName; // its display name
    std::string icon;     // its icon sprite ("kit2")
};

// Pays prize `code`. An item is picked by `pick(count)` (an index in [0, count)) from the pool's
// entries the player does not own, in pool order; when they own them all, 5000 coins are paid.
SpinPrize paySpinPrize(PlayerPersistentData& player, int code, const std::vector<CatalogueEntry>& pool,
                       const std::function<int(int)>& pick);

// Spends one stored spin in one transaction of the store; false (nothing spent) when there is none.
bool takeStoredSpin();
// Buys 10 spins for 4000 coins in one transaction; false and nothing changed when short of coins.
bool buyTenSpins(PlayerPersistentData& player);

// One slot of the wheel as content gives it.
struct WheelSlot {
    int seed = 0;      // cumulative draw threshold
    int prize = 0;     // prize code
    float angle = 0.f; // marker, degrees counter-clockwise from the pointer
};
// The slots of content/rewards/lucky_wheel.json. Throws engine::ContentError naming the fault when
// the thresholds do not ascend from 0 below 100, or a prize code is below -4.
std::vector<WheelSlot> readLuckyWheel(const nlohmann::json& doc);
std::vector<WheelSlot> loadLuckyWheel();

class GameFlowData;
// The catalogue pool a prize code draws from; null for coins and nothing.
const std::vector<CatalogueEntry>* spinPool(const GameFlowData& data, int code);

// One spin decided and paid at once (the wheel's animation only shows it): r drawn from [0, 100).
struct SpinResult {
    int slot = -1;
    SpinPrize prize;
};
SpinResult spinWheel(PlayerPersistentData& player, const GameFlowData& data,
                     const std::vector<WheelSlot>& wheel);

// The wheel's turn: free turns at a starting speed, then a slowdown proportional to the angle left
// that brings the chosen slot's marker under the pointer (straight up) within the jitter. Angles are
// degrees counter-clockwise; `angle` is the wheel's own rotation.
class WheelMotion {
public:
    // `markerAngle`: the chosen slot's marker on the wheel, from the pointer at rotation 0.
    void start(float markerAngle, float speed, int turns, int jitter);
    // One physics step of `dt` unscaled seconds; true on the step that finds the wheel stopped
    // (the prize is paid then).
    bool step(float dt);
    bool spinning() const { return spinning_; }
    float angle() const { return angle_; }
    int phase() const { return phase_; }
    void setAngle(float a) { angle_ = a; }

private:
    float marker_ = 0.f, angle_ = 0.f, speed_ = 0.f, base_ = 0.f, remaining_ = 0.f, span_ = 2.f;
    int phase_ = 2, jitter_ = 0;
    bool spinning_ = false;
};

// "06:40" for 400 seconds.
std::string formatSpinCountdown(int seconds);

// The free-spin button's countdown. Each refresh says what the screen must show; the first refresh
// at 0 changes nothing, so the screen keeps what its scene data gives it until the next free spin.
class FreeSpinCountdown {
public:
    enum class Show { Nothing, Counting, Ready };
    // `sinceLastFree` is the real time since the last free spin (or since launch).
    Show refresh(double sinceLastFree);
    int remaining() const { return remaining_; }
    bool counting() const { return counting_; }

private:
    bool counting_ = false;
    int remaining_ = 0;
};

} // namespace game
