#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

class GameController;

// "Next pose" `steps` times is the same as this many steps: the pose set wraps, so a huge count
// is taken modulo the set's size instead of stepping for hours.
int poseSteps(GameController& gc, int steps);

// Puts props (slot, prop id) on the slots of the round's level `levelId`. A slot the level lacks or
// a prop id the catalogue lacks is reported in `error` and nothing is placed.
bool placeProps(GameController& gc, int levelId, const std::vector<std::pair<int, int>>& props,
                std::string& error);

} // namespace game
