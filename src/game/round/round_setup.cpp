/*
 * Prepares a round from plain numbers: a pose count is cut down to what the doll's pose set needs,
 * and a list of slot and prop pairs is checked as a whole before the controller places them.
 */
#include "game/round/round_setup.h"

#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"
#include "game/round/prop_placer.h"

namespace game {

int poseSteps(GameController& gc, int steps) {
    Doll* doll = gc.currentDoll.get();
    if (!doll || steps <= 0) return 0;
    const int size = dollAnimaOf(*doll).getMaxPose(doll->savedPrefix);
    // With 5 poses, 23 steps come to 3 and 10 come to 0; an empty set gives 0 instead of a
    // division by zero.
    return size > 0 ? steps % size : 0;
}

// `levelId` is used just for the error text; the slots come from the controller's current level.
bool placeProps(GameController& gc, int levelId, const std::vector<std::pair<int, int>>& props,
                std::string& error) {
    if (props.empty()) return true;
    Level* level = gc.currentLevel.get();
    GameFlowData* data = GameFlowData::instance();
    // Without a level the count is 0, so even slot 0 is refused.
    const int slots = level ? static_cast<int>(level->placers.size()) : 0;
    for (const auto& [slot, id] : props) {
        if (slot >= slots || !level->placers[static_cast<std::size_t>(slot)]) {
            error = "level " + std::to_string(levelId) + " has no prop slot " + std::to_string(slot) +
                    " (it has " + std::to_string(slots) + ")";
            return false;
        }
        if (!data || !getPrefab(data->propPoolPrefab, id)) {
            error = "there is no prop with id " + std::to_string(id);
            return false;
        }
    }
    // A second pass, so that a bad last pair cannot leave the earlier ones already placed.
    for (const auto& [slot, id] : props) gc.placeProp(id, *level->placers[static_cast<std::size_t>(slot)]);
    return true;
}

} // namespace game
