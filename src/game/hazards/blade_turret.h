#pragma once

#include "game/hazards/projectile_turret.h"

namespace game {

// The turret that fires exploding blades; how many a round is its content's choice.
class BladeTurret : public ProjectileTurret {
public:
    BladeTurret() { arrowCount = 3; }

    void allowShoot() { canAttack = true; }
    // Armed again; the blades it fired and a series still under way go with the reset too.
    void resetHazard() override;
};

} // namespace game
