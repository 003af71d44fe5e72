#pragma once

#include "game/hazards/projectile_turret.h"

namespace game {

// The turret that fires arrows: ten a round. The count is the turret's own, not content: the
// level reset sets it, and a turret put on a slot after that reset starts with it too.
class ArrowTurret : public ProjectileTurret {
public:
    static constexpr int kShots = 10;

    ArrowTurret() { arrowCount = kShots; }

    // Ten shots again, armed, no series under way.
    void ResetObject();
    void resetHazard() override;
};

} // namespace game
