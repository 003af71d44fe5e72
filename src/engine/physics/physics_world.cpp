#include "engine/physics/physics_world.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool pendingDestroy(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (p->destroyRequested()) return true;
    return false;
}

int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Angular velocity that turns `from` into `to` over dt.
glm::vec3 angularVelocityBetween(glm::quat from, glm::quat to, float dt) {
    glm::quat d = to * glm::inverse(from);
    if (d.w < 0.0f) d = -d;
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    if (s < 1e-6f) return glm::vec3(0.0f);
    const float angle = 2.0f * std::atan2(s, d.w);
    return glm::vec3(d.x, d.y, d.z) / s * (angle / dt);
}

} // namespace

struct PhysicsWorld::BreakEvent {
    Ref<Joint> joint;
    float force = 0.0f;
};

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

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    layerMatrix_.fill(kAllLayers);
    impl_->filter.world = this;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(toBt(gravity_));
    impl_->world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Sleeping and static objects keep their boxes; the layer updates them when it moves them.
    impl_->world.setForceUpdateAllAabbs(false);
    // Materials combine by averaging, so a bouncy ball bounces on a dead floor.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    impl_->queryObject.setCollisionShape(&impl_->querySphere);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the scene drops its systems; anything left is taken out of
    // Bullet here so that no Bullet object outlives the world it was added to.
    for (Joint* j : joints_) {
        destroyConstraint(*j);
        j->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        destroyColliderObject(*c);
        c->world_ = nullptr;
        c->inWorld_ = false;
        c->owner_ = nullptr;
    }
    for (RigidBody* b : bodies_) {
        destroyBulletBody(*b);
        b->world_ = nullptr;
    }
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (RigidBody* b : bodies_) b->applyGravityFlag();
}

// ---- layers and ignored pairs ---------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("physics: layer out of range in setLayerCollision({}, {})", a, b);
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            layerMatrix_[static_cast<std::size_t>(x)] |= layerBit(y);
        else
            layerMatrix_[static_cast<std::size_t>(x)] &= ~layerBit(y);
    };
    set(a, b);
    set(b, a);
    if (!collide) {
        // Pairs already found stay until cleaned.
        auto* cache = impl_->broadphase.getOverlappingPairCache();
        auto clean = [&](btCollisionObject* o, int layer) {
            if (o && o->getBroadphaseHandle() && (layer == a || layer == b))
                cache->cleanProxyFromPairs(o->getBroadphaseHandle(), &impl_->dispatcher);
        };
        for (RigidBody* body : bodies_)
            if (body->state_ && body->state_->rigid) clean(body->state_->rigid.get(), body->object().layer());
        for (Collider* c : colliders_)
            if (c->state_ && c->state_->object) clean(c->state_->object.get(), c->object().layer());
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const std::uint64_t key = pairKey(a.id(), b.id());
    if (ignore) {
        if (!ignoredPairs_.insert(key).second) return;
        // Drop the Bullet pair so that a contact in progress ends on the next step.
        auto objectOf = [](const Collider& c) -> btCollisionObject* {
            if (c.state_ && c.state_->object) return c.state_->object.get();
            if (c.owner_ && c.owner_->state_ && c.owner_->state_->rigid) return c.owner_->state_->rigid.get();
            return nullptr;
        };
        btCollisionObject* oa = objectOf(a);
        btCollisionObject* ob = objectOf(b);
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &impl_->dispatcher);
    } else {
        if (ignoredPairs_.erase(key) == 0) return;
        // Bullet finds the pair again when one of them moves.
        for (const Collider* c : {&a, &b})
            if (c->owner_ && c->owner_->state_ && c->owner_->state_->rigid)
                c->owner_->state_->rigid->activate(true);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(pairKey(a.id(), b.id())) != 0;
}

bool PhysicsWorld::pairAllowed(const void* entryA, const void* entryB) const {
    const auto* a = static_cast<const detail::PhysicsEntry*>(entryA);
    const auto* b = static_cast<const detail::PhysicsEntry*>(entryB);
    if (!a || !b || a->colliders.empty() || b->colliders.empty()) return false;
    if (a->body && a->body == b->body) return false;
    const bool dynamicA = a->body && !a->body->kinematic_;
    const bool dynamicB = b->body && !b->body->kinematic_;
    if (a->trigger || b->trigger) {
        // A trigger reports what moves through it: something in the pair needs a body.
        if (!a->body && !b->body) return false;
    } else if (!dynamicA && !dynamicB) {
        return false;
    }
    const int layerA = a->body ? a->body->object().layer() : a->colliders.front()->object().layer();
    const int layerB = b->body ? b->body->object().layer() : b->colliders.front()->object().layer();
    if (!layersCollide(layerA, layerB)) return false;
    if (!ignoredPairs_.empty())
        for (const Collider* ca : a->colliders)
            for (const Collider* cb : b->colliders)
                if (isIgnoringCollision(*ca, *cb)) return false;
    return true;
}

// ---- registration by the components ---------------------------------------------------------------

void PhysicsWorld::addBody(RigidBody& body) {
    body.world_ = this;
    bodies_.push_back(&body);
    markBodyDirty(body);
    // Colliders below it may belong to it now.
    for (Collider* c : body.object().getComponentsInChildren<Collider>())
        if (c->inWorld_ && c->world_ == this) markColliderDirty(*c);
}

void PhysicsWorld::removeBody(RigidBody& body) {
    destroyBulletBody(body);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), &body), dirtyBodies_.end());
    body.dirty_ = false;
    body.world_ = nullptr;
    for (Collider* c : colliders_)
        if (c->owner_ == &body) {
            c->owner_ = nullptr;
            markColliderDirty(*c);
        }
    for (Joint* j : joints_)
        if (j->builtA_ == &body || j->builtB_ == &body || j->body() == &body || j->connectedBody() == &body) {
            destroyConstraint(*j);
            markJointDirty(*j);
        }
}

void PhysicsWorld::markBodyDirty(RigidBody& body) {
    structureDirty_ = true;
    if (body.dirty_) return;
    body.dirty_ = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsWorld::addCollider(Collider& collider) {
    collider.world_ = this;
    collider.inWorld_ = true;
    colliders_.push_back(&collider);
    markColliderDirty(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    collider.inWorld_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), &collider),
                          dirtyColliders_.end());
    collider.dirty_ = false;
    if (collider.owner_ && !collider.trigger_) {
        // The body's shape refers to this collider's shape: take the body out before freeing it.
        RigidBody& owner = *collider.owner_;
        destroyBulletBody(owner);
        markBodyDirty(owner);
    }
    collider.owner_ = nullptr;
    destroyColliderObject(collider);
    if (collider.state_) collider.state_->shape.reset();
    contacts_.forget(collider);
    collider.world_ = nullptr;
}

void PhysicsWorld::markColliderDirty(Collider& collider) {
    structureDirty_ = true;
    if (collider.dirty_) return;
    collider.dirty_ = true;
    dirtyColliders_.push_back(&collider);
}

void PhysicsWorld::addJoint(Joint& joint) {
    joint.world_ = this;
    joints_.push_back(&joint);
    markJointDirty(joint);
}

void PhysicsWorld::removeJoint(Joint& joint) {
    destroyConstraint(joint);
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &joint), joints_.end());
    dirtyJoints_.erase(std::remove(dirtyJoints_.begin(), dirtyJoints_.end(), &joint), dirtyJoints_.end());
    joint.dirty_ = false;
    joint.world_ = nullptr;
}

void PhysicsWorld::markJointDirty(Joint& joint) {
    structureDirty_ = true;
    if (joint.dirty_) return;
    joint.dirty_ = true;
    dirtyJoints_.push_back(&joint);
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (const Joint* j : joints_) n += j->built() ? 1 : 0;
    return n;
}

// ---- building Bullet objects ----------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    resolveColliders();
    std::vector<RigidBody*> bodies;
    bodies.swap(dirtyBodies_);
    for (RigidBody* b : bodies) {
        b->dirty_ = false;
        if (b->world_ == this) rebuildBody(*b);
    }
    std::vector<Joint*> joints;
    joints.swap(dirtyJoints_);
    for (Joint* j : joints) {
        j->dirty_ = false;
        if (j->world_ == this && !j->constraint_) buildJoint(*j);
    }
    // Building may have queued more (a body rebuilt marks its joints).
    if (structureDirty_) flush();
}

void PhysicsWorld::resolveColliders() {
    std::vector<Collider*> dirty;
    dirty.swap(dirtyColliders_);
    for (Collider* c : dirty) {
        c->dirty_ = false;
        if (!c->inWorld_ || c->world_ != this) continue;
        RigidBody* owner = nullptr;
        for (SceneObject* o = &c->object(); o && !owner; o = o->parentObject())
            for (RigidBody* b : o->getComponents<RigidBody>())
                if (b->world_ == this) {
                    owner = b;
                    break;
                }
        if (c->owner_ && !c->trigger_) {
            RigidBody& old = *c->owner_;
            destroyBulletBody(old);
            markBodyDirty(old);
        }
        destroyColliderObject(*c);
        if (!c->state_) c->state_ = std::make_unique<detail::ColliderState>();
        glm::vec3 scale = glm::abs(c->transform().lossyScale());
        c->state_->shape = c->makeShape(scale);
        c->owner_ = owner;
        if (owner && !c->trigger_)
            markBodyDirty(*owner);
        else
            buildColliderObject(*c);
    }
}

void PhysicsWorld::buildColliderObject(Collider& c) {
    auto& st = *c.state_;
    st.object = std::make_unique<btCollisionObject>();
    st.object->setCollisionShape(st.shape.get());
    st.entry = detail::PhysicsEntry{};
    st.entry.body = c.owner_;
    st.entry.colliders = {&c};
    st.entry.trigger = c.trigger_;
    st.entry.object = st.object.get();
    st.object->setUserPointer(&st.entry);
    st.object->setFriction(c.friction_);
    st.object->setRestitution(c.bounciness_);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.owner_) {
        // Follows its body: moved by the layer before every step.
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        st.object->setActivationState(DISABLE_DEACTIVATION);
    }
    st.object->setCollisionFlags(flags);
    const glm::vec3 p = c.transform().position();
    const glm::quat q = c.transform().rotation();
    c.syncedPosition_ = p;
    c.syncedRotation_ = q;
    const glm::vec3 centre = p + q * (c.center_ * glm::abs(c.transform().lossyScale()));
    st.object->setWorldTransform(btTransform(toBt(q), toBt(centre)));
    impl_->world.addCollisionObject(st.object.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
    if (!c.owner_) st.object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::destroyColliderObject(Collider& c) {
    if (!c.state_ || !c.state_->object) return;
    impl_->world.removeCollisionObject(c.state_->object.get());
    c.state_->object.reset();
}

void PhysicsWorld::destroyBulletBody(RigidBody& body) {
    if (!body.state_ || !body.state_->rigid) return;
    for (Joint* j : joints_)
        if (j->builtA_ == &body || j->builtB_ == &body) {
            destroyConstraint(*j);
            markJointDirty(*j);
        }
    btRigidBody* rigid = body.state_->rigid.get();
    if (rigid->isInWorld()) {
        // Remember the motion so a rebuild (a collider added at run time) does not stop the body.
        body.pendingVelocity_ = toGlm(rigid->getLinearVelocity());
        body.pendingAngularVelocity_ = toGlm(rigid->getAngularVelocity());
        impl_->world.removeRigidBody(rigid);
    }
    body.state_->rigid.reset();
    body.state_->compound.reset();
    body.state_->placeholder.reset();
}

void PhysicsWorld::rebuildBody(RigidBody& body) {
    destroyBulletBody(body);
    if (!body.state_) body.state_ = std::make_unique<detail::BodyState>();
    auto& st = *body.state_;
    SceneObject& obj = body.object();
    const glm::vec3 bodyPos = obj.transform().position();
    const glm::quat bodyRot = obj.transform().rotation();
    const glm::quat invRot = glm::inverse(bodyRot);

    struct Child {
        Collider* collider;
        glm::vec3 pos; // in the body object's unscaled frame
        glm::quat rot;
        float volume;
    };
    std::vector<Child> children;
    for (Collider* c : colliders_) {
        if (c->owner_ != &body || c->trigger_ || !c->state_ || !c->state_->shape) continue;
        const Transform& t = c->transform();
        const glm::vec3 scale = glm::abs(t.lossyScale());
        const glm::vec3 centreWorld = t.position() + t.rotation() * (c->center_ * scale);
        children.push_back({c, invRot * (centreWorld - bodyPos), glm::normalize(invRot * t.rotation()),
                            std::max(c->volume(scale), 1e-6f)});
    }

    glm::vec3 com(0.0f);
    float totalVolume = 0.0f;
    for (const Child& ch : children) {
        com += ch.pos * ch.volume;
        totalVolume += ch.volume;
    }
    if (totalVolume > 0.0f) com /= totalVolume;
    st.comLocal = com;

    btCollisionShape* shape = nullptr;
    btVector3 inertia(0, 0, 0);
    const float mass = body.mass_;
    st.entry = detail::PhysicsEntry{};
    if (children.empty()) {
        st.placeholder = std::make_unique<btSphereShape>(0.1f);
        shape = st.placeholder.get();
        inertia = btVector3(1, 1, 1) * mass;
    } else if (children.size() == 1 && std::abs(std::abs(children[0].rot.w) - 1.0f) < 1e-6f) {
        shape = children[0].collider->state_->shape.get();
        shape->calculateLocalInertia(mass, inertia);
    } else {
        st.compound =
            std::make_unique<btCompoundShape>(children.size() > 8, static_cast<int>(children.size()));
        glm::vec3 sum(0.0f);
        for (const Child& ch : children) {
            btCollisionShape* s = ch.collider->state_->shape.get();
            const glm::vec3 offset = ch.pos - com;
            st.compound->addChildShape(btTransform(toBt(ch.rot), toBt(offset)), s);
            const float m = mass * ch.volume / totalVolume;
            btVector3 local;
            s->calculateLocalInertia(m, local);
            // The child's diagonal inertia turned into the body frame, plus the parallel-axis term.
            const glm::mat3 r = glm::mat3_cast(ch.rot);
            const glm::mat3 i = r *
                                glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0),
                                          glm::vec3(0, 0, local.z())) *
                                glm::transpose(r);
            const glm::vec3 d = offset;
            sum += glm::vec3(i[0][0] + m * (d.y * d.y + d.z * d.z), i[1][1] + m * (d.x * d.x + d.z * d.z),
                             i[2][2] + m * (d.x * d.x + d.y * d.y));
        }
        inertia = toBt(sum);
        shape = st.compound.get();
        st.entry.compound = true;
    }
    st.unitInertia = toGlm(inertia) / mass;
    for (const Child& ch : children) st.entry.colliders.push_back(ch.collider);
    st.entry.body = &body;

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = children.empty() ? 0.6f : children[0].collider->friction_;
    info.m_restitution = children.empty() ? 0.0f : children[0].collider->bounciness_;
    info.m_startWorldTransform = btTransform(toBt(bodyRot), toBt(bodyPos + bodyRot * com));
    st.rigid = std::make_unique<btRigidBody>(info);
    st.entry.object = st.rigid.get();
    st.rigid->setUserPointer(&st.entry);
    // Gravity is ours (per body); no gyroscopic term, which would also bypass the plane.
    st.rigid->setFlags(BT_DISABLE_WORLD_GRAVITY);
    st.rigid->setSleepingThresholds(0.5f, 0.5f);
    body.applyMassProps();
    body.applyFactors();
    impl_->world.addRigidBody(st.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.applyGravityFlag();
    if (!body.kinematic_) {
        const btVector3 lf = st.rigid->getLinearFactor();
        const btVector3 af = st.rigid->getAngularFactor();
        st.rigid->setLinearVelocity(toBt(body.pendingVelocity_) * lf);
        st.rigid->setAngularVelocity(toBt(body.pendingAngularVelocity_) * af);
    }
    body.pendingVelocity_ = glm::vec3(0.0f);
    body.pendingAngularVelocity_ = glm::vec3(0.0f);
    body.syncedPosition_ = bodyPos;
    body.syncedRotation_ = bodyRot;
    body.depth_ = depthOf(obj);
    for (Joint* j : joints_)
        if (j->body() == &body || j->connectedBody() == &body) {
            destroyConstraint(*j);
            markJointDirty(*j);
        }
}

void PhysicsWorld::onKinematicChanged(RigidBody& body) {
    if (!body.state_ || !body.state_->rigid) return;
    btRigidBody* rigid = body.state_->rigid.get();
    // Bullet reads the kinematic flag when a body is added: take it out and back in. The body stays
    // where it is and starts at rest.
    impl_->world.removeRigidBody(rigid);
    body.applyMassProps();
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->clearForces();
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    impl_->world.addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.applyGravityFlag();
    rigid->activate(true);
}

void PhysicsWorld::refilterBody(RigidBody& body) {
    if (!body.state_ || !body.state_->rigid) return;
    btRigidBody* rigid = body.state_->rigid.get();
    if (rigid->getBroadphaseHandle())
        impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid->getBroadphaseHandle(),
                                                                         &impl_->dispatcher);
}

void PhysicsWorld::teleport(RigidBody& body, glm::vec3 position, glm::quat rotation) {
    if (!body.state_ || !body.state_->rigid) return;
    btRigidBody* rigid = body.state_->rigid.get();
    const btTransform t(toBt(rotation), toBt(position + rotation * body.state_->comLocal));
    rigid->setCenterOfMassTransform(t);
    rigid->setInterpolationWorldTransform(t);
    if (!body.kinematic_) rigid->activate(true);
    if (rigid->isInWorld()) impl_->world.updateSingleAabb(rigid);
}

void PhysicsWorld::buildJoint(Joint& joint) {
    if (joint.broken_ || joint.destroyRequested()) return;
    RigidBody* a = joint.body();
    if (!a || a->world_ != this || !a->state_ || !a->state_->rigid) return;
    RigidBody* b = joint.connectedBody();
    if (joint.hasConnected_ && !b) return; // its body is gone: nothing to hold to
    if (b && (b->world_ != this || !b->state_ || !b->state_->rigid)) return;
    if (b == a) {
        Log::error("physics: joint on '{}' is connected to its own body", joint.object().name());
        return;
    }
    btRigidBody& ra = *a->state_->rigid;
    btRigidBody& rb = b ? *b->state_->rigid : btTypedConstraint::getFixedBody();

    const Transform& ta = a->transform();
    const glm::quat qa = ta.rotation();
    const glm::vec3 pa = ta.position();
    const glm::vec3 pivotWorld = pa + qa * (joint.anchor_ * glm::abs(ta.lossyScale()));
    const glm::quat qb = b ? b->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 comB = b ? b->transform().position() + qb * b->state_->comLocal : glm::vec3(0.0f);
    if (!joint.referenceSet_) {
        joint.reference_ = glm::normalize(glm::inverse(qb) * qa);
        joint.referenceSet_ = true;
    }
    const glm::quat frame = joint.localFrame();
    Joint::Frames f;
    f.pivotA = joint.anchor_ * glm::abs(ta.lossyScale()) - a->state_->comLocal;
    f.basisA = frame;
    f.pivotB = glm::inverse(qb) * (pivotWorld - comB);
    f.basisB = glm::normalize(joint.reference_ * frame);

    joint.pivotA_ = f.pivotA;
    joint.constraint_ = joint.makeConstraint(ra, rb, f);
    if (!joint.constraint_) return;
    joint.feedback_ = std::make_unique<btJointFeedback>();
    joint.constraint_->setJointFeedback(joint.feedback_.get());
    joint.constraint_->enableFeedback(true);
    impl_->world.addConstraint(joint.constraint_.get(), !joint.enableCollision_);
    if (!joint.enableCollision_ && b && ra.getBroadphaseHandle() && rb.getBroadphaseHandle()) {
        // Bullet stops processing the pair but keeps its old contact points, which would read as a
        // contact that never ends: drop the pair.
        impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
            ra.getBroadphaseHandle(), rb.getBroadphaseHandle(), &impl_->dispatcher);
    }
    joint.builtA_ = a;
    joint.builtB_ = b;
    ra.activate(true);
    if (b) rb.activate(true);
}

void PhysicsWorld::destroyConstraint(Joint& joint) {
    if (!joint.constraint_) return;
    impl_->world.removeConstraint(joint.constraint_.get());
    joint.constraint_.reset();
    joint.feedback_.reset();
    joint.builtA_ = nullptr;
    joint.builtB_ = nullptr;
}

// ---- the step -------------------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    beforeStep(dt);
    impl_->world.stepSimulation(dt, 0, dt);
    ++stepCount_;
    afterStep(dt);
    contacts_.update(impl_->dispatcher);
    checkBreaks();
    deliver();
}

void PhysicsWorld::stepSimulationOnly(float dt) {
    flush();
    impl_->world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::beforeStep(float dt) {
    flush();
    for (RigidBody* body : bodies_) {
        if (!body->state_ || !body->state_->rigid) continue;
        btRigidBody* rigid = body->state_->rigid.get();
        const Transform& t = body->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        if (p != body->syncedPosition_ || q != body->syncedRotation_) {
            if (finite(p) && finite(q)) {
                teleport(*body, p, q);
            } else {
                Log::error("physics: '{}' was placed at a non-finite pose; ignored", body->object().name());
            }
            body->syncedPosition_ = p;
            body->syncedRotation_ = q;
        }
        const btTransform now = rigid->getWorldTransform();
        if (body->kinematic_) {
            glm::vec3 v(0.0f), w(0.0f);
            if (body->moveQueued_) {
                const glm::quat rot = body->moveTargetRotation_;
                const btTransform target(toBt(rot), toBt(body->moveTarget_ + rot * body->state_->comLocal));
                v = (toGlm(target.getOrigin()) - toGlm(now.getOrigin())) / dt;
                w = angularVelocityBetween(toGlm(now.getRotation()), rot, dt);
                // World transform only: Bullet derives the velocity from the previous one.
                rigid->setWorldTransform(target);
            }
            body->preVelocity_ = v;
            body->preAngularVelocity_ = w;
        } else {
            if (rigid->isActive()) {
                if (body->drag_ > 0.0f)
                    rigid->setLinearVelocity(rigid->getLinearVelocity() * (1.0f / (1.0f + body->drag_ * dt)));
                if (body->angularDrag_ > 0.0f)
                    rigid->setAngularVelocity(rigid->getAngularVelocity() *
                                              (1.0f / (1.0f + body->angularDrag_ * dt)));
            }
            body->preVelocity_ = toGlm(rigid->getLinearVelocity());
            body->preAngularVelocity_ = toGlm(rigid->getAngularVelocity());
        }
        body->preCom_ = toGlm(now.getOrigin());
    }
    for (Collider* c : colliders_) {
        if (!c->state_ || !c->state_->object) continue;
        const Transform& t = c->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        if (p == c->syncedPosition_ && q == c->syncedRotation_ && !c->owner_) continue;
        if (!finite(p) || !finite(q)) continue;
        c->syncedPosition_ = p;
        c->syncedRotation_ = q;
        btCollisionObject* o = c->state_->object.get();
        const glm::vec3 centre = p + q * (c->center_ * glm::abs(t.lossyScale()));
        o->setWorldTransform(btTransform(toBt(q), toBt(centre)));
        if (!c->owner_) impl_->world.updateSingleAabb(o);
    }
    for (Joint* j : joints_)
        if (j->constraint_) j->beforeStep(dt);
}

void PhysicsWorld::afterStep(float /*dt*/) {
    // Parents first, so writing a parent never moves a child that was already written.
    bool sorted = true;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        bodies_[i]->depth_ = depthOf(bodies_[i]->object());
        if (i > 0 && bodies_[i]->depth_ < bodies_[i - 1]->depth_) sorted = false;
    }
    if (!sorted)
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });

    for (RigidBody* body : bodies_) {
        if (!body->state_ || !body->state_->rigid) continue;
        btRigidBody* rigid = body->state_->rigid.get();
        if (body->kinematic_) {
            if (!body->moveQueued_ && body->preVelocity_ == glm::vec3(0.0f) &&
                body->preAngularVelocity_ == glm::vec3(0.0f))
                continue;
            body->moveQueued_ = false;
        } else if (!rigid->isActive()) {
            continue;
        }
        const btTransform& t = rigid->getWorldTransform();
        glm::quat q = toGlm(t.getRotation());
        glm::vec3 p = toGlm(t.getOrigin()) - q * body->state_->comLocal;
        glm::vec3 v = toGlm(rigid->getLinearVelocity());
        glm::vec3 w = toGlm(rigid->getAngularVelocity());
        if (!finite(p) || !finite(q) || !finite(v) || !finite(w)) {
            Log::error("physics: '{}' left the finite world; put back at rest", body->object().name());
            teleport(*body, body->syncedPosition_, body->syncedRotation_);
            rigid->setLinearVelocity(btVector3(0, 0, 0));
            rigid->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        if (!body->kinematic_) {
            // The solver keeps frozen axes still; velocities set directly and round-off do not.
            const glm::vec3 lf = toGlm(rigid->getLinearFactor());
            const glm::vec3 af = toGlm(rigid->getAngularFactor());
            const glm::vec3 v2 = v * lf;
            glm::vec3 w2 = w * af;
            const float speed = glm::length(w2);
            if (speed > body->maxAngularVelocity_ && speed > 0.0f) w2 *= body->maxAngularVelocity_ / speed;
            if (v2 != v) rigid->setLinearVelocity(toBt(v2));
            if (w2 != w) rigid->setAngularVelocity(toBt(w2));
        }
        Transform& tr = body->transform();
        tr.setPosition(p);
        tr.setRotation(q);
        body->syncedPosition_ = tr.position();
        body->syncedRotation_ = tr.rotation();
    }
}

void PhysicsWorld::checkBreaks() {
    breaks_.clear();
    for (Joint* j : joints_) {
        if (!j->constraint_ || !j->feedback_ || !j->builtA_) continue;
        const btRigidBody* ra = j->builtA_->state_->rigid.get();
        const btJointFeedback& fb = *j->feedback_;
        const glm::vec3 force = toGlm(fb.m_appliedForceBodyA);
        const glm::vec3 torqueCom = toGlm(fb.m_appliedTorqueBodyA);
        const glm::vec3 arm = toGlm(ra->getCenterOfMassTransform().getBasis() * toBt(j->pivotA_));
        // Torque about the anchor, not about the centre of mass.
        const glm::vec3 torque = torqueCom - glm::cross(arm, force);
        j->lastForce_ = force;
        j->lastTorque_ = torque;
        const float f = glm::length(force);
        const float tq = glm::length(torque);
        if (!std::isfinite(f) || !std::isfinite(tq)) continue;
        if (f > j->breakForce_ || tq > j->breakTorque_) {
            destroyConstraint(*j);
            j->broken_ = true;
            breaks_.push_back({Ref<Joint>(j), f});
        }
    }
}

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
        if (!j || j->destroyRequested() || pendingDestroy(j->object())) continue;
        const float force = breaks_[i].force;
        j->object().forEachActiveComponent([force](Component& c) { c.onJointBreak(force); });
        j->destroy();
    }
    breaks_.clear();
}

void PhysicsWorld::deliverToObject(SceneObject& object, int kind, const Collision& c, Collider* other) {
    if (pendingDestroy(object)) return;
    const std::size_t start = scratchComponents_.size();
    for (const auto& comp : object.components()) scratchComponents_.emplace_back(comp.get());
    const std::size_t end = scratchComponents_.size();
    for (std::size_t i = start; i < end; ++i) {
        Component* comp = scratchComponents_[i].get();
        if (!comp || comp->destroyRequested() || !comp->isActiveAndEnabled() || pendingDestroy(object))
            continue;
        switch (kind) {
        case 0: comp->onCollisionEnter(c); break;
        case 1: comp->onCollisionStay(c); break;
        case 2: comp->onCollisionExit(c); break;
        case 3: comp->onTriggerEnter(*other); break;
        case 4: comp->onTriggerExit(*other); break;
        default: break;
        }
    }
    scratchComponents_.resize(start);
}

void PhysicsWorld::deliverCollision(const ContactTracker::Event& e) {
    const ContactTracker::Pair& p = e.pair;
    const int kind = e.kind == ContactTracker::Kind::Enter ? 0 : e.kind == ContactTracker::Kind::Stay ? 1 : 2;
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
        if (RigidBody* b = self->owner_; b && &b->object() != &own)
            deliverToObject(b->object(), kind, c, other);
    };
    side(p.a, p.b, false);
    side(p.b, p.a, true);
}

void PhysicsWorld::deliverTrigger(const ContactTracker::Event& e) {
    if (e.kind == ContactTracker::Kind::Stay) return;
    const int kind = e.kind == ContactTracker::Kind::Enter ? 3 : 4;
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

// ---- queries --------------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, LayerMask mask) {
    flush();
    std::vector<Collider*> out;
    if (!(radius > 0.0f) || !finite(centre)) return out;
    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<Collider*>* out = nullptr;
        LayerMask mask = kAllLayers;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0.0f) return 0;
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* other = firstIsSelf ? w1 : w0;
            const int index = firstIsSelf ? index1 : index0;
            const detail::PhysicsEntry* e = detail::entryOf(other->getCollisionObject());
            if (!e) return 0;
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
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->id() < y->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float length,
                                                 LayerMask mask, bool hitTriggers) {
    flush();
    std::vector<RaycastHit> hits;
    const float dirLength = glm::length(direction);
    if (!(dirLength > 0.0f) || !(length > 0.0f) || !finite(origin) || !std::isfinite(length)) return hits;
    const glm::vec3 dir = direction / dirLength;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    struct Callback : btCollisionWorld::RayResultCallback {
        std::vector<RaycastHit>* hits = nullptr;
        LayerMask mask = kAllLayers;
        bool triggers = true;
        glm::vec3 origin{0.0f}, dir{0.0f};
        float length = 0.0f;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const detail::PhysicsEntry* e = detail::entryOf(r.m_collisionObject);
            if (!e) return m_closestHitFraction;
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            Collider* c = e->colliderAt(e->compound ? child : 0);
            if (!c || !(mask & layerBit(c->object().layer())) || (!triggers && c->isTrigger()))
                return m_closestHitFraction;
            const btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit h;
            h.collider = c;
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
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.collider != y.collider) return x.collider->id() < y.collider->id();
        return x.distance < y.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& x, const RaycastHit& y) { return x.collider == y.collider; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->id() < y.collider->id();
    });
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float length,
                                                LayerMask mask, bool hitTriggers) {
    std::vector<RaycastHit> hits = raycastAll(origin, direction, length, mask, hitTriggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// ---- Collision helpers ----------------------------------------------------------------------------

SceneObject& Collision::gameObject() const { return collider->object(); }
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

} // namespace engine
