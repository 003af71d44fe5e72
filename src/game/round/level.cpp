#include "game/round/level.h"

namespace game {

glm::vec3 Level::noVehicleSpawnPosition() const {
    return noVehicleSpawn ? noVehicleSpawn->transform().position() : transform().position();
}

glm::vec3 Level::vehicleSpawnPosition() const {
    return vehicleSpawn ? vehicleSpawn->transform().position() : transform().position();
}

} // namespace game
