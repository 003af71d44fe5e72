/*
 * Counts the rounds that meet a level's mission and hands out the reward once enough have.
 * AddUnlock tests the round, raises the stored count in a store transaction, then grants the token
 * and raises the event. The queries read the store afresh, so copies of a mission agree on its
 * progress.
 */
#include "game/progression/unlock_mission.h"

#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "game/common/language_pack.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {
// The empty static pack gives the returned reference something to point at when there is no
// GameFlowData.
const LanguagePack& chosenPack() {
    static const LanguagePack none;
    const GameFlowData* data = GameFlowData::instance();
    return data ? data->selectedLangpack : none;
}
} // namespace

// The key comes from the reward, not the level: two missions paying 500 coins both count under
// "UnlockMission:COIN:500", and changing a reward in content starts a new count.
std::string UnlockMission::prefKey() const { return unlockMissionKey(shopTypeName(unlockType), unlockSID); }

std::string UnlockMission::itemString() const { return shopTypeName(unlockType) + std::to_string(unlockSID); }

bool UnlockMission::hasItemUnlocked() const {
    // For COIN the id is an amount, and ownership would mislead: AddUnlock stores a token for it
    // too, and UnlockAll would report it owned.
    if (unlockType == SHOP_TYPE::COIN) return false;
    const PlayerPersistentData* p = PlayerPersistentData::instance();
    return p && p->hasShopItem(itemString(), unlockSID);
}

bool UnlockMission::rewardTaken() const {
    // The type test matters for a default mission, where a count of 0 meets a requirement of 0 and
    // would read as taken.
    return unlockType == SHOP_TYPE::COIN ? missionType != MissionType::None && doneMission()
                                         : hasItemUnlocked();
}

// A count stored as something else than a whole number reads as 0 (the store's plain meaning);
// it only ever grows from there.
int UnlockMission::count() const { return std::max(0, engine::Settings::store().getInt(prefKey(), 0)); }

bool UnlockMission::doneMission() const { return count() >= requireTime; }

bool UnlockMission::qualifies(std::int64_t scoreAmount, bool hasVehicle) const {
    switch (missionType) {
    // Strictly more is needed: with an amount of 1000, a score of 1000 fails and 1001 counts.
    case MissionType::Score: return amount < scoreAmount;
    case MissionType::ScoreWithVehicle: return amount < scoreAmount && hasVehicle;
    case MissionType::None: return false;
    }
    return false;
}

void UnlockMission::AddUnlock(std::int64_t scoreAmount, bool hasVehicle) {
    if (!qualifies(scoreAmount, hasVehicle)) return;
    // The change captures copies and a shared counter, not this mission, because the store may run
    // it again after update has returned.
    const std::string key = prefKey();
    const int required = requireTime;
    // The count and the coins of a COIN mission go in one transaction: the round that completes
    // the mission pays once, also when two copies of the game count rounds on the same save.
    auto counted = std::make_shared<int>(0);
    // Each run starts from the stored value, so a retry does not add to its own earlier result. A
    // negative count is taken as 0 and becomes 1.
    auto bump = [key, counted](engine::SettingsStore& s) {
        *counted = std::max(0, s.getInt(key, 0)) + 1;
        s.setInt(key, *counted);
    };
    if (unlockType == SHOP_TYPE::COIN) {
        PlayerPersistentData::payAlong(unlockSID, [bump, counted, required](engine::SettingsStore& s) {
            bump(s);
            // Equality makes the payment happen once: with 3 required, the third round pays, while
            // the fourth returns false and still keeps its raised count.
            return *counted == required;
        });
    } else {
        engine::Settings::store().update(bump);
    }
    // Later qualifying rounds pass here too and raise the event again. The repeated token does no
    // harm, since reading the owned list drops duplicates.
    if (*counted < requireTime) return;
    if (PlayerPersistentData* p = PlayerPersistentData::instance()) p->unlockItem(itemString());
    if (OnCompleteUnlockMission.subscriberCount() > 0) OnCompleteUnlockMission.raise(unlockType, unlockSID);
}

std::string UnlockMission::ToString(const LanguagePack& pack) const {
    std::string_view key;
    switch (missionType) {
    case MissionType::Score: key = "unlockmissionscore"; break;
    case MissionType::ScoreWithVehicle: key = "unlockmissionscorewithvehicle"; break;
    case MissionType::None: return "No Data";
    }
    // The count is not capped, so a fourth round of three shows as (4/3).
    return formatText(pack[key], {amount, requireTime}) + formatText(" ({0}/{1})", {count(), requireTime});
}

std::string UnlockMission::ToString() const { return ToString(chosenPack()); }

} // namespace game
