#pragma once

#include "game/hazards/respawn_spot.h"

namespace game {

// A place on the level where an explosive stands at the start of every round: an explosive is gone
// once it has blown, so, like any level piece a round may destroy, it is built fresh by its spot
// whenever the level is reset. Its own type keeps the level files' "explosivePrefab" field.
class ExplosiveSpot : public RespawnSpot {};

} // namespace game
