/*
 * Answers spatial questions about the Bullet world: which colliders touch a sphere, whether an
 * accepted one does, and what a ray hits. Bullet reports collision objects, so the callbacks go
 * through the object's PhysicsEntry, and for a compound through the child index, to find the
 * Collider. The sphere queries share one query object and one sphere shape, which they resize and
 * move before testing. Lists are sorted before they are returned, so their order does not depend
 * on the order in which Bullet finds things.
 */
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
using detail::finite;
} // namespace

// ---- queries --------------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, LayerMask mask) {
    flush();
    std::vector<Collider*> out;
    // The negated comparison refuses a NaN radius along with zero and negative ones.
    if (!(radius > 0.0f) || !finite(centre)) return out;
    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<Collider*>* out = nullptr;
        LayerMask mask = kAllLayers;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet can also report pairs that are close but still apart, with a positive
            // distance. A gap of 0.01 is skipped; 0 or a depth of -0.2 counts as touching.
            if (cp.getDistance() > 0.0f) return 0;
            // The query sphere can arrive as either of the two objects, so its side is found by
            // address, and the index is taken from the other side.
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
            const int index = firstIsSelf ? index1 : index0;
            const detail::PhysicsEntry* e = detail::entryOf(other->getCollisionObject());
            if (!e) return 0;
            // The index selects a child only in a compound; otherwise the entry's collider is at
            // 0.
            Collider* c = e->colliderAt(e->compound ? index : 0);
            if (c && (mask & layerBit(c->object().layer()))) out->push_back(c);
            return 0;
        }
    } cb;
    cb.self = &impl_->queryObject;
    cb.out = &out;
    cb.mask = mask;
    impl_->querySphere.setUnscaledRadius(radius);
    impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    impl_->world.contactTest(&impl_->queryObject, cb);
    // One collider can be reported once per contact point. Sorting by id brings its repeats
    // together, which unique needs, and gives callers a repeatable order.
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->id() < y->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// accept runs while the shared query sphere is in use, so it must not start another sphere query.
// It can be called several times for one collider, first to choose candidates and again for each
// touching point, so it should give the same answer each time.
bool PhysicsWorld::overlapSphereAny(glm::vec3 centre, float radius,
                                    const std::function<bool(const Collider&)>& accept, LayerMask mask) {
    flush();
    if (!(radius > 0.0f) || !finite(centre)) return false;
    // Takes null, which colliderAt may return, and tests the layer before calling accept.
    auto wanted = [&](const Collider* c) {
        return c && (mask & layerBit(c->object().layer())) && accept(*c);
    };
    // Reports whether a touching point belongs to a wanted collider (a compound body's child).
    struct Points : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        const std::function<bool(const Collider*)>* wanted = nullptr;
        bool found = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // One pair can yield several points; after a find the rest are ignored without calling
            // accept again.
            if (found || cp.getDistance() > 0.0f) return 0;
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
            const int index = firstIsSelf ? index1 : index0;
            const detail::PhysicsEntry* e = detail::entryOf(other->getCollisionObject());
            if (e && (*wanted)(e->colliderAt(e->compound ? index : 0))) found = true;
            return 0;
        }
    };
    // The same candidates and the same contact test as contactTest, in the same order, but an
    // object none of whose colliders is wanted is never tested, and the tests stop at the first find.
    struct Candidates : btBroadphaseAabbCallback {
        btCollisionWorld* world = nullptr;
        btCollisionObject* query = nullptr;
        const std::function<bool(const Collider*)>* wanted = nullptr;
        Points points;
        bool process(const btBroadphaseProxy* proxy) override {
            // Tested on entry as well, so that further candidates cost almost nothing if the
            // broadphase keeps calling after a false.
            if (points.found) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Returning true here means carry on with the next candidate. The query object itself
            // is passed over, as are objects that the callback's collision filter leaves out.
            if (o == query || !points.needsCollision(o->getBroadphaseHandle())) return true;
            const detail::PhysicsEntry* e = detail::entryOf(o);
            if (!e || std::none_of(e->colliders.begin(), e->colliders.end(), *wanted)) return true;
            world->contactPairTest(query, o, points);
            return !points.found;
        }
    };
    // The callbacks keep a pointer to this function object, so it needs a name and must outlive
    // the aabbTest call.
    const std::function<bool(const Collider*)> wantedFn = wanted;
    impl_->querySphere.setUnscaledRadius(radius);
    impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    Candidates cb;
    cb.world = &impl_->world;
    cb.query = &impl_->queryObject;
    cb.wanted = &wantedFn;
    cb.points.self = &impl_->queryObject;
    cb.points.wanted = &wantedFn;
    btVector3 lo, hi;
    // The box follows from both the radius and the position, so it is taken after they are set.
    impl_->querySphere.getAabb(impl_->queryObject.getWorldTransform(), lo, hi);
    impl_->broadphase.aabbTest(lo, hi, cb);
    return cb.points.found;
}

// Returns at most one hit per collider, its nearest, with the closest collider first.
std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float length,
                                                 LayerMask mask, bool hitTriggers) {
    flush();
    std::vector<RaycastHit> hits;
    const float dirLength = glm::length(direction);
    if (!(dirLength > 0.0f) || !(length > 0.0f) || !finite(origin) || !std::isfinite(length)) return hits;
    // Normalised so that length alone sets the reach: direction (0, -2, 0) with length 10 ends 10
    // below the origin.
    const glm::vec3 dir = direction / dirLength;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    struct Callback : btCollisionWorld::RayResultCallback {
        std::vector<RaycastHit>* hits = nullptr;
        LayerMask mask = kAllLayers;
        bool triggers = true;
        glm::vec3 origin{0.0f}, dir{0.0f};
        float length = 0.0f;
        bool wanted(const Collider* c) const {
            return c && (mask & layerBit(c->object().layer())) && (triggers || !c->isTrigger());
        }
        // An object none of whose colliders could be reported is left out before its shape is
        // tested: a guard ray that looks for ground alone then skips every body it passes.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // The base class applies Bullet's own collision filter; the search through the
            // colliders runs only for objects that pass it.
            if (!RayResultCallback::needsCollision(proxy)) return false;
            const detail::PhysicsEntry* e =
                detail::entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return e && std::any_of(e->colliders.begin(), e->colliders.end(),
                                    [this](const Collider* c) { return wanted(c); });
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const detail::PhysicsEntry* e = detail::entryOf(r.m_collisionObject);
            if (!e) return m_closestHitFraction;
            // For a compound, Bullet passes the index of the child in m_triangleIndex. Without
            // shape information the first child is assumed.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            Collider* c = e->colliderAt(e->compound ? child : 0);
            // Needed although needsCollision has already filtered: a compound is let through if
            // one of its colliders is wanted, and the ray may hit another.
            if (!wanted(c)) return m_closestHitFraction;
            // A normal given in the object's own space is turned by the object's rotation; it is a
            // direction, so the position is left out.
            const btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit h;
            h.collider = c;
            // The fraction runs from 0 to 1 along the ray: 0.25 on a ray of length 8 is a distance
            // of 2.
            h.distance = r.m_hitFraction * length;
            h.point = origin + dir * h.distance;
            h.normal = glm::normalize(toGlm(n));
            hits->push_back(h);
            return m_closestHitFraction; // keep going: every hit is wanted
        }
    } cb;
    cb.hits = &hits;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = length;
    impl_->world.rayTest(from, to, cb);
    // Groups the hits by collider with the nearest first in each group, because unique keeps the
    // first of a run. Hits on A at 5 and 3 and on B at 4 become A at 3 and B at 4.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.collider != y.collider) return x.collider->id() < y.collider->id();
        return x.distance < y.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& x, const RaycastHit& y) { return x.collider == y.collider; }),
               hits.end());
    // The first sort left the hits in id order, so they are sorted again by distance. The id
    // settles ties, so equal distances come out in the same order each time.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->id() < y.collider->id();
    });
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float length,
                                                LayerMask mask, bool hitTriggers) {
    // Gathers every hit and takes the first, so filters and ties work as in raycastAll, at the
    // cost of the full list.
    std::vector<RaycastHit> hits = raycastAll(origin, direction, length, mask, hitTriggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// ---- Collision helpers ----------------------------------------------------------------------------

SceneObject& Collision::gameObject() const { return collider->object(); }
// Gives null for a hit without a collider, so a caller has one pointer to test.
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

} // namespace engine
