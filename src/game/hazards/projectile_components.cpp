#include "game/hazards/hazards_components.h"

namespace game {

// The field tables of arrows, blades and the launchers that fire them.
engine::ComponentTables projectileComponents() { return {}; }

} // namespace game
