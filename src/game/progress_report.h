#pragma once

#include <nlohmann/json.hpp>

namespace game {

class GameFlowData;
struct UnlockMission;

// The player's progress as the headless runs print it, read from the store as it stands now.

// One object per achievement of the pool, in its order: id, key, progress, threshold, state.
nlohmann::json achievementsJson(const GameFlowData& data);
// A level's mission: type, amount, text (in the chosen language), count, required, completed.
nlohmann::json missionJson(const UnlockMission& mission);

} // namespace game
