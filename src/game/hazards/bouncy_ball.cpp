#include "game/hazards/bouncy_ball.h"

#include "engine/physics/rigid_body.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/vehicle_part.h"

namespace game {

void BouncyBall::startEngine(float amount, Doll* d) {
    releaseParts();
    VehiclePart* part = PartToPush();
    if (!part || !part->rigidbody) return;
    part->rigidbody->addForce(kick(bounceForce, amount), engine::ForceMode::Impulse);
    // The kick reaches the doll through its grips on the ball: a launch, like its own push.
    if (d) d->holdJointsThroughOwnPush();
}

} // namespace game
