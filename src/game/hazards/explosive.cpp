/*
 * Decides when a contact is hard enough to set off a charge, and carries out the blast. A
 * collision goes through onContact(), which a subclass may replace, to triggers() and on to
 * BlowUp(), which can also be called directly. The flag blown_ is checked on both ways in and set
 * before any push, so a repeated call has no effect.
 */
#include "game/hazards/explosive.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"
#include "game/round/game_controller.h"

#include <cmath>

namespace game {

void Explosive::awake() {
    if (GameController* gc = GameController::instance.get()) explodeAudio = gc->explodeAudio;
}

bool Explosive::triggers(float threshold, float relativeSpeed, float otherSpeed) {
    const double sum = static_cast<double>(relativeSpeed) + static_cast<double>(otherSpeed);
    // A NaN or infinite speed counts as no hit. The sum is taken in doubles so that two large
    // finite floats cannot overflow it.
    if (!std::isfinite(sum)) return false;
    // With a threshold of 20, speeds of 12.5 and 8.4 add up to 20.9, which truncates to 20 and
    // does nothing; a sum of 21 sets it off.
    return static_cast<double>(threshold) < std::trunc(sum);
}

void Explosive::onCollisionEnter(const engine::Collision& c) {
    if (!blown_) onContact(c);
}

void Explosive::onContact(const engine::Collision& c) {
    if (!c.rigidbody) return;
    if (triggers(triggerForce, glm::length(c.relativeVelocity), glm::length(c.rigidbody->velocity())))
        BlowUp();
}

void Explosive::BlowUp() {
    if (blown_) return;
    blown_ = true;
    const glm::vec3 centre = transform().position();
    bool dollHandled = false;
    for (engine::Collider* col : scene().system<engine::PhysicsWorld>().overlapSphere(centre, blowRadius)) {
        engine::SceneObject& other = col->object();
        // The sphere can also find the charge's own colliders and those of its children, which are
        // not to be pushed.
        if (belongsTo(other, object())) continue;
        if (DollPart* part = other.getComponent<DollPart>(); part && part->doll && !dollHandled) {
            // The whole doll flies as one: stopped, then thrown by the hip.
            Doll& doll = *part->doll;
            doll.NoVelocity();
            if (DollPart* hip = doll.getPart("Hip"); hip && hip->rigidbody)
                hip->rigidbody->addForce(blastDirection(centre, hip->rigidbody->position()) * blowForce,
                                         engine::ForceMode::Impulse);
            dollHandled = true;
        } else if (engine::RigidBody* body = col->attachedRigidbody()) {
            // Distance does not weaken the push: the direction has length 1, so the impulse is
            // blowForce, 60 by default, near the centre or at the edge.
            body->addForce(blastDirection(centre, other.transform().position()) * blowForce,
                           engine::ForceMode::Impulse);
        } else if (engine::SceneObject* parent = other.parentObject()) {
            // A collider without an attached body may sit under an object that has one. Just the
            // direct parent is looked at, not higher ancestors.
            if (auto* body = parent->getComponent<engine::RigidBody>()) {
                engine::Log::info("blast pushes {}", parent->name());
                body->addForce(blastDirection(centre, body->position()) * blowForce,
                               engine::ForceMode::Impulse);
            }
        }
    }
    showBlast(scene(), centre, shakeDuration, 0.5f);
    playBlastSound(explodeAudio.get(), explosionClip);
    // Comes last, after the effects have used this object's scene and audio reference.
    object().destroy();
}

} // namespace game
