/*
 * Takes a strapped-on rocket from its use to its blast. useKit starts coroLaunch, which pushes the
 * body upward once per physics step and, when the time is up, detaches the rocket and calls
 * BlowUp. Launches may overlap, so launches_ counts those running, and blown_ lets only the first
 * one to finish cause a blast.
 */
#include "game/hazards/missile.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/hazards/blast.h"
#include "game/round/game_controller.h"

namespace game {

void Missile::awake() {
    Kit::awake();
    if (trailRenderer) trailRenderer->setActive(false);
}

int Missile::useKit() {
    --useCount;
    startSequence(coroLaunch());
    return useCount;
}

engine::Task Missile::coroLaunch() {
    ++launches_;
    if (trailRenderer) trailRenderer->setActive(true);
    float elapsed = 0.0f;
    while (elapsed < launchDuration) {
        // Still fastened to the doll, so the thrust lifts the rider with it.
        if (rigidbody)
            rigidbody->addForce(glm::vec3(0.0f, 1.0f, 0.0f) * launchForce * engine::Time::timeScale(),
                                engine::ForceMode::Force);
        elapsed += engine::Time::fixedDeltaTime();
        co_await engine::nextPhysicsStep();
    }
    --launches_;
    Detach();
    BlowUp();
}

void Missile::BlowUp() {
    if (blown_) return;
    blown_ = true;
    const glm::vec3 centre = transform().position();
    // The impulse is the offset from the centre times blowForce, so it grows with distance: at the
    // default 10, an object 3 units away gets 30 and one at the centre none. A body with several
    // shapes in the sphere is pushed once for each of them.
    for (engine::Collider* col : scene().system<engine::PhysicsWorld>().overlapSphere(centre, blowRadius))
        if (engine::RigidBody* body = col->attachedRigidbody())
            body->addForce((col->object().transform().position() - centre) * blowForce,
                           engine::ForceMode::Impulse);
    if (rigidbody)
        rigidbody->addExplosionForce(blowForce * 5.0f, centre, blowRadius, 0.0f, engine::ForceMode::Force);
    showBlast(scene(), centre, shakeDuration, 1.0f);
    // Spent: there is nothing left to use, whatever the count says.
    if (GameController* gc = GameController::instance.get(); gc && gc->useKitButton)
        gc->useKitButton->setActive(false);
    object().destroy();
}

} // namespace game
