/*
 * Passes the contact, trigger and joint-break events of a physics step to component callbacks.
 * deliver sends the contact events first, through deliverTrigger or deliverCollision, then reports
 * the broken joints and destroys them. Both contact paths tell the objects on the two sides, and
 * their bodies' objects, through deliverToObject. Callbacks may destroy things, so components are
 * reached through handles that can turn null and are checked again before each call.
 */
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

// Handing what the step gathered (contacts, triggers, broken joints) to the components, after
// Bullet is done with it.

namespace engine {

namespace {

// A destroy request on a parent counts for everything below it, so the object's own flag is not
// enough.
bool pendingDestroy(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (p->destroyRequested()) return true;
    return false;
}

} // namespace

// ---- notifications --------------------------------------------------------------------------------

void PhysicsWorld::deliver() {
    // Indexing, not iterators: a callback may do anything but step the world.
    const auto& events = contacts_.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ContactTracker::Event& e = events[i];
        if (e.pair.trigger)
            deliverTrigger(e);
        else
            deliverCollision(e);
    }
    for (std::size_t i = 0; i < breaks_.size(); ++i) {
        Joint* j = breaks_[i].joint.get();
        // A callback run earlier in this delivery may have removed the joint or its object; such a
        // joint is neither reported nor destroyed again.
        if (!j || j->destroyRequested() || pendingDestroy(j->object())) continue;
        // Copied out so that the callbacks do not depend on breaks_ staying put.
        const float force = breaks_[i].force;
        j->object().forEachActiveComponent([force](Component& c) { c.onJointBreak(force); });
        // Comes after the callbacks, so listeners run before the joint is asked to go.
        j->destroy();
    }
    breaks_.clear();
}

// The collision kinds use c and the trigger kinds use other, so other must not be null for a
// trigger.
void PhysicsWorld::deliverToObject(SceneObject& object, DeliveryKind kind, const Collision& c,
                                   Collider* other) {
    // Most objects in a contact (ground, decoration, the parts' own colliders and bodies) have no one
    // listening for it; they cost a look at their components and nothing more.
    const Component::ContactCall call = [kind] {
        switch (kind) {
        case DeliveryKind::CollisionEnter: return Component::kCollisionEnter;
        case DeliveryKind::CollisionStay: return Component::kCollisionStay;
        case DeliveryKind::CollisionExit: return Component::kCollisionExit;
        case DeliveryKind::TriggerEnter: return Component::kTriggerEnter;
        case DeliveryKind::TriggerExit: return Component::kTriggerExit;
        }
        // Not reached for the kinds listed above; it gives the lambda a value on every path.
        return Component::kCollisionEnter;
    }();
    const auto& all = object.components();
    // Also true for an object without components. It comes before the walk up the parents, which
    // is then spared for objects that do not listen.
    if (std::all_of(all.begin(), all.end(), [call](const auto& comp) { return comp->leavesEmpty(call); }))
        return;
    if (pendingDestroy(object)) return;
    // The shared vector serves as a stack: this call works on the part from start on and cuts it
    // off at the end, so a delivery nested in a callback leaves the outer part intact. Collecting
    // first also means that callbacks can change the object's component list without disturbing
    // the loop.
    const std::size_t start = scratchComponents_.size();
    for (const auto& comp : all)
        if (!comp->leavesEmpty(call)) scratchComponents_.emplace_back(comp.get());
    const std::size_t end = scratchComponents_.size();
    for (std::size_t i = start; i < end; ++i) {
        Component* comp = scratchComponents_[i].get();
        // Repeated for each component, because the callback before it may have destroyed or
        // disabled this one.
        if (!comp || comp->destroyRequested() || !comp->isActiveAndEnabled() || pendingDestroy(object))
            continue;
        switch (kind) {
        case DeliveryKind::CollisionEnter: comp->onCollisionEnter(c); break;
        case DeliveryKind::CollisionStay: comp->onCollisionStay(c); break;
        case DeliveryKind::CollisionExit: comp->onCollisionExit(c); break;
        case DeliveryKind::TriggerEnter: comp->onTriggerEnter(*other); break;
        case DeliveryKind::TriggerExit: comp->onTriggerExit(*other); break;
        }
    }
    scratchComponents_.resize(start);
}

void PhysicsWorld::deliverCollision(const ContactTracker::Event& e) {
    const ContactTracker::Pair& p = e.pair;
    const DeliveryKind kind = e.kind == ContactTracker::Kind::Enter  ? DeliveryKind::CollisionEnter
                              : e.kind == ContactTracker::Kind::Stay ? DeliveryKind::CollisionStay
                                                                     : DeliveryKind::CollisionExit;
    // The pair is stored as seen from a. For b the velocity and the normals are reversed: a normal
    // of (0, 1, 0) for a reaches b as (0, -1, 0).
    auto make = [&](Collider* self, Collider* other, bool flip) {
        Collision c;
        c.collider = other;
        c.rigidbody = other->owner_;
        c.thisCollider = self;
        c.relativeVelocity = flip ? -p.relativeVelocity : p.relativeVelocity;
        c.contactCount = p.count;
        for (int k = 0; k < p.count; ++k) {
            c.contactPoints[static_cast<std::size_t>(k)] = p.points[static_cast<std::size_t>(k)];
            if (flip)
                c.contactPoints[static_cast<std::size_t>(k)].normal =
                    -c.contactPoints[static_cast<std::size_t>(k)].normal;
        }
        return c;
    };
    auto side = [&](Collider* self, Collider* other, bool flip) {
        const Collision c = make(self, other, flip);
        SceneObject& own = self->object();
        deliverToObject(own, kind, c, other);
        // A collider may sit on another node than its body; the body's object is then told too.
        // When both are the same object, it is told once.
        if (RigidBody* b = self->owner_; b && &b->object() != &own)
            deliverToObject(b->object(), kind, c, other);
    };
    side(p.a, p.b, false);
    side(p.b, p.a, true);
}

void PhysicsWorld::deliverTrigger(const ContactTracker::Event& e) {
    // Triggers report only entering and leaving; DeliveryKind has no stay for them.
    if (e.kind == ContactTracker::Kind::Stay) return;
    const DeliveryKind kind =
        e.kind == ContactTracker::Kind::Enter ? DeliveryKind::TriggerEnter : DeliveryKind::TriggerExit;
    const Collision none;
    auto side = [&](Collider* self, Collider* other) {
        SceneObject& own = self->object();
        deliverToObject(own, kind, none, other);
        if (RigidBody* b = self->owner_; b && &b->object() != &own)
            deliverToObject(b->object(), kind, none, other);
    };
    side(e.pair.a, e.pair.b);
    side(e.pair.b, e.pair.a);
}

} // namespace engine
