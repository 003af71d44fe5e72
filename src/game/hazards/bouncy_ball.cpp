#include "game/hazards/bouncy_ball.h"

#include "engine/physics/rigid_body.h"
#include "game/ragdoll/vehicle_part.h"

namespace game {

void BouncyBall::startEngine(float amount, Doll*) {
    releaseParts();
    VehiclePart* part = PartToPush();
    if (part && part->rigidbody)
        part->rigidbody->addForce(kick(bounceForce, amount), engine::ForceMode::Impulse);
}

} // namespace game
