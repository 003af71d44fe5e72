#pragma once

#include "engine/core/event.h"
#include "game/progression/shop_type.h"

#include <cstdint>
#include <string>

namespace game {

class LanguagePack;

enum class MissionType : int { None = 0, Score = 1, ScoreWithVehicle = 2 };

// A level's unlock mission: beat a score in a number of rounds (optionally with a vehicle) to win an
// item, a level or coins. The count of qualifying rounds lives in the settings store under `prefKey`;
// two missions with the same reward share it.
struct UnlockMission {
    UnlockMission() = default;
    // A copy carries the mission, not the listeners of the original.
    UnlockMission(const UnlockMission& other) { *this = other; }
    UnlockMission& operator=(const UnlockMission& other) {
        doneFromStart = other.doneFromStart;
        missionType = other.missionType;
        amount = other.amount;
        requireTime = other.requireTime;
        unlockType = other.unlockType;
        unlockSID = other.unlockSID;
        return *this;
    }

    bool doneFromStart = false; // the reward was already taken when the level was last reset
    MissionType missionType = MissionType::None;
    int amount = 0;      // the score to beat
    int requireTime = 0; // qualifying rounds needed
    SHOP_TYPE unlockType = SHOP_TYPE::COIN;
    int unlockSID = 0; // the reward's id; for COIN the number of coins
    engine::Event<SHOP_TYPE, int> OnCompleteUnlockMission;

    // "UnlockMission:VEHICLE:4"
    std::string prefKey() const;
    // "VEHICLE4"
    std::string itemString() const;
    // False for COIN; otherwise whether the reward is owned.
    bool hasItemUnlocked() const;
    // Whether the reward is already the player's: an owned item or level, or the coins of a completed
    // COIN mission (paid once, so there is nothing left to win). The level shows the mission only
    // while this is false.
    bool rewardTaken() const;
    // The stored count of qualifying rounds (0 when absent or unreadable).
    int count() const;
    bool doneMission() const;
    // Whether a round with this score (and vehicle or not) counts.
    bool qualifies(std::int64_t scoreAmount, bool hasVehicle) const;
    // Reports one ended round. A qualifying round raises the count; from the required count on each
    // qualifying round adds the reward to the owned items, and the round that completes a COIN
    // mission pays its coins (once: later rounds add nothing more).
    void AddUnlock(std::int64_t scoreAmount, bool hasVehicle);
    // The mission text in the chosen pack, with the count: "Score 1000 points 3 times (1/3)".
    std::string ToString() const;
    std::string ToString(const LanguagePack& pack) const;
};

} // namespace game
