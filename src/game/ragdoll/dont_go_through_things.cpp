/*
 * Compares a body's position with the one kept from the previous fixed step and, after a long
 * enough move, casts a ray along the path between them. start measures the collider once; without
 * a body or collider both methods do nothing.
 */
#include "game/ragdoll/dont_go_through_things.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace game {

void DontGoThroughThings::start() {
    myRigidbody = object().getComponent<engine::RigidBody>();
    myCollider = object().getComponent<engine::Collider>();
    if (!myRigidbody || !myCollider) return;
    previousPosition = myRigidbody->position();
    const glm::vec3 e = myCollider->bounds().extents;
    minimumExtent = std::min({e.x, e.y, e.z});
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void DontGoThroughThings::fixedUpdate() {
    engine::RigidBody* body = myRigidbody.get();
    engine::Collider* own = myCollider.get();
    if (!body || !own) return;
    // A posed body is placed by the pose player, not thrown: nothing to guard until it is released.
    if (body->isKinematic()) {
        // Kept current so that the first step after release does not count the posed movement as a
        // jump.
        previousPosition = body->position();
        return;
    }
    const glm::vec3 movement = body->position() - previousPosition;
    const float sqr = glm::dot(movement, movement);
    // Being strictly greater also keeps length above zero for the division below.
    if (sqr > sqrMinimumExtent) {
        const float length = std::sqrt(sqr);
        auto hit =
            scene().system<engine::PhysicsWorld>().raycast(previousPosition, movement, length, layerMask);
        if (hit && hit->collider && hit->collider != own) {
            if (hit->collider->isTrigger()) {
                hit->collider->object().forEachActiveComponent(
                    [own](engine::Component& c) { c.onTriggerEnter(*own); });
            } else {
                // With a smallest extent of 0.2, partialExtent is 0.18: a surface met 0.3 along
                // the path puts the centre at 0.12.
                body->setPosition(hit->point - (movement / length) * partialExtent);
            }
        }
    }
    // Read after any correction, so the next ray starts from the corrected place.
    previousPosition = body->position();
}

} // namespace game
