#pragma once

// Bullet types and conversions used inside engine/physics only. Nothing outside this folder includes
// it: the game sees glm types and our components.

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class RigidBody;

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

namespace detail {

// What every Bullet collision object of ours points at through its user pointer: the colliders it
// carries (in compound child order) and the body they belong to, if any.
struct PhysicsEntry {
    RigidBody* body = nullptr;        // null for static colliders
    std::vector<Collider*> colliders; // one, or the children of a compound shape
    bool trigger = false;
    bool compound = false;
    btCollisionObject* object = nullptr;

    Collider* colliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (!compound) return colliders.front();
        if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return colliders.front();
        return colliders[static_cast<std::size_t>(childIndex)];
    }
};

inline PhysicsEntry* entryOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr;
}

// The Bullet side of a rigid body.
struct BodyState {
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder; // a body without colliders still needs a shape
    PhysicsEntry entry;
    glm::vec3 comLocal{0.0f};    // centre of mass in the object's frame (unscaled)
    glm::vec3 unitInertia{1.0f}; // diagonal inertia for a mass of 1, from the colliders
};

// The Bullet side of a collider that is its own collision object (static, or a trigger).
struct ColliderState {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    PhysicsEntry entry;
};

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}

} // namespace detail

// A joint that broke in the step, delivered after it.
struct PhysicsWorld::BreakEvent {
    Ref<Joint> joint;
    float force = 0.0f;
};

// The world's Bullet objects, shared by the files that build, step and query it.
struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
            return world->pairAllowed(detail::entryOf(a), detail::entryOf(b)) && a->checkCollideWith(b) &&
                   b->checkCollideWith(a);
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;
};

} // namespace engine
