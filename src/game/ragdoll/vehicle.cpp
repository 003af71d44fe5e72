#include "game/ragdoll/vehicle.h"

namespace game {

void Vehicle::startEngine(float, Doll*) { running = true; }

} // namespace game
