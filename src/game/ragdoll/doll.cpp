#include "game/ragdoll/doll.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/game_controller.h"

namespace game {

void Doll::fixedUpdate() {
    if (!simulating) return;
    GameController* gc = GameController::instance.get();
    if (!gc || gc->State() != GAMESTATE::SIMULATING) return;
    rTime = static_cast<float>(engine::Time::time() - timeStart);
    if (holdingVehicle) gripSeconds += engine::Time::deltaTime();
    checkEnd();
}

void Doll::checkEnd() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (rTime > kTimeLimit) {
        gc->endGame();
    } else if (rTime > 1.0f) {
        if (hipSpeed() < kRestSpeed)
            gc->startCountEndGame();
        else
            gc->stopCountEndgame();
    }
}

void Doll::StartSimulate(float power, Vehicle* vehicle) {
    simulating = true;
    timeStart = engine::Time::time();
    rTime = 0.0f;
    holdingVehicle = vehicle != nullptr;
    if (vehicle) vehicle->startEngine(power, this);
}

void Doll::Eject() {
    engine::Log::info("Call Eject");
    holdingVehicle = false;
}

void Doll::loadPose(const std::string& prefix, int index) {
    currentPose = prefix == savedPrefix ? index : 0;
    savedPrefix = prefix;
}

float Doll::hipSpeed() const { return 0.0f; }

} // namespace game
