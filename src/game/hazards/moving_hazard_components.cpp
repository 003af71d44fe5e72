#include "game/hazards/hazards_components.h"

namespace game {

// The field tables of saws, pistons, gloves, bumpers, steam and the pinwheel.
engine::ComponentTables movingHazardComponents() { return {}; }

} // namespace game
