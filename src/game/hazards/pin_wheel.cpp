#include "game/hazards/pin_wheel.h"

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"

namespace game {

void PinWheel::awake() {
    Kit::awake();
    // The template shows the fan, so the shop's picture has it; on the doll it waits folded away.
    if (fan) fan->setActive(false);
}

int PinWheel::useKit() {
    if (useCount <= 0) return useCount;
    lifting_.stop();
    lifting_ = startSequence(lift());
    --useCount;
    return useCount;
}

engine::Task PinWheel::lift() {
    if (fan) fan->setActive(true);
    float elapsed = 0.0f;
    while (elapsed < launchDuration) {
        if (rigidbody)
            rigidbody->addForce(glm::vec3(0.0f, 1.0f, 0.0f) * launchForce * engine::Time::timeScale(),
                                engine::ForceMode::Force);
        elapsed += engine::Time::fixedDeltaTime();
        co_await engine::nextPhysicsStep();
    }
    if (fan) fan->setActive(false);
}

} // namespace game
