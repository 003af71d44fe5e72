#include "game/hazards/hazards_components.h"

namespace game {

// The field tables of the vehicles that launch the doll instead of driving it.
engine::ComponentTables launcherComponents() { return {}; }

} // namespace game
