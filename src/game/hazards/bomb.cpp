/*
 * Sets off a charge carried as a kit, either when it is used or on a hard landing, and pushes the
 * bodies around it. Both routes end in BlowUp(), where blown_ limits it to one blast.
 */
#include "game/hazards/bomb.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"
#include "game/hazards/explosive.h"
#include "game/ragdoll/ground_detector.h"
#include "game/round/game_controller.h"

namespace game {

void Bomb::awake() {
    Kit::awake();
    if (GameController* gc = GameController::instance.get()) explodeAudio = gc->explodeAudio;
}

void Bomb::onCollisionEnter(const engine::Collision& c) {
    // The ground must have a rigid body of its own, because its speed is added to the relative
    // speed below.
    if (blown_ || !c.rigidbody || !c.collider || !c.collider->object().getComponent<Ground>()) return;
    if (Explosive::triggers(triggerForce, glm::length(c.relativeVelocity),
                            glm::length(c.rigidbody->velocity())))
        BlowUp();
}

int Bomb::useKit() {
    --useCount;
    BlowUp();
    return useCount;
}

void Bomb::BlowUp() {
    if (blown_) return;
    blown_ = true;
    const glm::vec3 centre = transform().position();
    // With blowForce 12, a body 1 unit from the centre gets an impulse of 18 and one 4 units away
    // gets 72. A body is pushed once for each of its colliders found.
    for (engine::Collider* col : scene().system<engine::PhysicsWorld>().overlapSphere(centre, blowRadius))
        if (engine::RigidBody* body = col->attachedRigidbody())
            body->addForce((col->object().transform().position() - centre) * blowForce * 1.5f,
                           engine::ForceMode::Impulse);
    if (rigidbody)
        rigidbody->addExplosionForce(blowForce * 5.0f, centre, blowRadius, 0.0f, engine::ForceMode::Force);
    showBlast(scene(), centre, shakeDuration, 1.0f);
    playBlastSound(explodeAudio.get(), explosionClip);
    object().destroy();
}

} // namespace game
