/*
 * Restores the shots and readiness first, then clears away what the turret fired.
 */
#include "game/hazards/arrow_turret.h"

namespace game {

void ArrowTurret::ResetObject() {
    arrowCount = kShots;
    canAttack = true;
    stopFiring();
}

void ArrowTurret::resetHazard() {
    ResetObject();
    destroyFired();
}

} // namespace game
