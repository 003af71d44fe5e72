/*
 * Stops the series before clearing the blades, then arms the turret.
 */
#include "game/hazards/blade_turret.h"

namespace game {

void BladeTurret::resetHazard() {
    stopFiring();
    destroyFired();
    allowShoot();
}

} // namespace game
