/*
 * Keeps the Bullet world in line with the engine's components and advances it one step at a time.
 * Components that join, leave or change are only queued through dirty flags, and flush() turns the
 * queues into Bullet objects before anything is stepped. physicsStep then runs in a fixed order:
 * beforeStep copies poses from the Transforms into Bullet, Bullet steps, afterStep copies them
 * back, and contacts and joint breaks are gathered before notifications go out. The synced pose on
 * each body links the two copies: a Transform that differs from it was moved from outside since
 * the last step. The component lists hold plain pointers, so each remove method must purge its
 * component from both the main list and the dirty list.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// The world itself: its Bullet objects, layers and ignored pairs, the components joining and
// leaving, and the step. Building Bullet objects, delivering notifications and queries have files
// of their own.

namespace engine {

namespace {

using detail::depthOf;
using detail::finite;

// Sorts the two ids so that the order of the arguments does not matter: (7, 3) and (3, 7) both
// give 3 in the high half and 7 in the low half.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Bullet multiplies the two values by default. With 0.8 against 0.0 the average gives 0.4 where
// the product would give 0.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Angular velocity that turns `from` into `to` over dt.
glm::vec3 angularVelocityBetween(glm::quat from, glm::quat to, float dt) {
    glm::quat d = to * glm::inverse(from);
    // A quaternion and its negation are the same rotation. Making w non-negative picks the turn of
    // at most 180 degrees, so the body does not spin the long way round.
    if (d.w < 0.0f) d = -d;
    // This is the sine of half the angle. Round-off can push w slightly above 1, and the max keeps
    // the square root from returning NaN.
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    // With almost no rotation the axis is undefined and the division below would blow up.
    if (s < 1e-6f) return glm::vec3(0.0f);
    // w is the cosine of half the angle, hence the factor 2. A quarter turn has s = w = 0.707, so
    // the angle is 1.571, and over 0.02 s the result is about 78.5 rad/s.
    const float angle = 2.0f * std::atan2(s, d.w);
    return glm::vec3(d.x, d.y, d.z) / s * (angle / dt);
}

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    layerMatrix_.fill(kAllLayers);
    impl_->filter.world = this;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(toBt(gravity_));
    // Has Bullet process overlapping pairs in a sorted order, so results do not hang on the order
    // in which the pairs were found.
    impl_->world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Sleeping and static objects keep their boxes; the layer updates them when it moves them.
    impl_->world.setForceUpdateAllAabbs(false);
    // Materials combine by averaging, so a bouncy ball bounces on a dead floor.
    gCalculateCombinedFrictionCallback = &averageFriction;
    // Both callbacks are Bullet globals, so they apply to every Bullet world in the process, not
    // just this one.
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    impl_->queryObject.setCollisionShape(&impl_->querySphere);
}

// Joints go first because a Bullet constraint refers to its rigid bodies. Clearing world_ leaves a
// component that lives longer without a dangling pointer to this world.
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
    // Bullet's own setGravity also writes the new value into active bodies, so the per-body call
    // has to come after it to have the last word.
    for (RigidBody* b : bodies_) b->applyGravityFlag();
}

void PhysicsWorld::setSolverIterations(int iterations) {
    impl_->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }

// ---- layers and ignored pairs ---------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    // The matrix has 32 rows of 32 bits, so an index outside 0..31 would read or shift out of
    // range.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("physics: layer out of range in setLayerCollision({}, {})", a, b);
        return;
    }
    // Both rows are written to keep the matrix symmetric, because layersCollide reads just one of
    // them. Turning off (2, 5) clears bit 5 in row 2 and bit 2 in row 5.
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
        // A body is matched by its own object's layer and not by the layers of its colliders, the
        // same choice pairAllowed makes.
        for (RigidBody* body : bodies_)
            if (body->state_ && body->state_->rigid) clean(body->state_->rigid.get(), body->object().layer());
        for (Collider* c : colliders_)
            if (c->state_ && c->state_->object) clean(c->state_->object.get(), c->object().layer());
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // Fails quietly, unlike the setter. Through pairAllowed this means that an object on an
    // invalid layer collides with nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const std::uint64_t key = pairKey(a.id(), b.id());
    if (ignore) {
        // insert reports false when the pair was already ignored, so repeated calls do not disturb
        // Bullet's pair cache.
        if (!ignoredPairs_.insert(key).second) return;
        // Drop the Bullet pair so that a contact in progress ends on the next step.
        auto objectOf = [](const Collider& c) -> btCollisionObject* {
            // A collider without an object of its own is represented by its owner's rigid body, so
            // the pair dropped below is then that of the whole body.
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
    // Past this check both collider lists have a first element, which the layer lookup below
    // relies on.
    if (!a || !b || a->colliders.empty() || b->colliders.empty()) return false;
    // Two Bullet objects of one body, such as its solid shape and a trigger on it, do not
    // interact.
    if (a->body && a->body == b->body) return false;
    const bool dynamicA = a->body && !a->body->kinematic_;
    const bool dynamicB = b->body && !b->body->kinematic_;
    if (a->trigger || b->trigger) {
        // A trigger reports what moves through it: something in the pair needs a body.
        if (!a->body && !b->body) return false;
    } else if (!dynamicA && !dynamicB) {
        // Neither side can be pushed, as with static against kinematic, so a contact would have
        // nothing to resolve.
        return false;
    }
    const int layerA = a->body ? a->body->object().layer() : a->colliders.front()->object().layer();
    const int layerB = b->body ? b->body->object().layer() : b->colliders.front()->object().layer();
    if (!layersCollide(layerA, layerB)) return false;
    // Bullet pairs whole objects, so one ignored collider pair rejects the entire pair. The loops
    // are skipped in the common case where nothing is ignored.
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
    // If the flag stayed set, markBodyDirty would return early when the body joined again and it
    // would not be queued.
    body.dirty_ = false;
    body.world_ = nullptr;
    for (Collider* c : colliders_)
        if (c->owner_ == &body) {
            // The owner is cleared at once so that no collider points at a body that has left.
            // Marking it dirty has its owner worked out anew.
            c->owner_ = nullptr;
            markColliderDirty(*c);
        }
    // Checks the bodies the constraint was built on as well as those the joint names now, so no
    // constraint keeps a reference to the departing body. The joint itself stays registered and is
    // queued again.
    for (Joint* j : joints_)
        if (j->builtA_ == &body || j->builtB_ == &body || j->body() == &body || j->connectedBody() == &body) {
            destroyConstraint(*j);
            markJointDirty(*j);
        }
}

void PhysicsWorld::markBodyDirty(RigidBody& body) {
    structureDirty_ = true;
    // The flag keeps the queue free of duplicates: several changes before a flush queue the body
    // once. Colliders and joints follow the same pattern.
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
    // Triggers are not part of the body's shape, so removing one leaves the body as it is.
    if (collider.owner_ && !collider.trigger_) {
        // The body's shape refers to this collider's shape: take the body out before freeing it.
        RigidBody& owner = *collider.owner_;
        destroyBulletBody(owner);
        // Queues the owner to be built again from the colliders that remain.
        markBodyDirty(owner);
    }
    collider.owner_ = nullptr;
    destroyColliderObject(collider);
    // Freed only now that both possible users of the shape, the owner's body and the collider's
    // own object, are gone.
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

// Can be lower than the number of registered joints, since those that are not built are left out.
int PhysicsWorld::jointCount() const {
    int n = 0;
    for (const Joint* j : joints_) n += j->built() ? 1 : 0;
    return n;
}

// ---- the step -------------------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative values. A refused
    // call does not count as a step.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    beforeStep(dt);
    const auto bulletStart = Clock::now();
    // With zero as the maximum number of sub-steps, Bullet takes one step of exactly dt and does
    // not accumulate leftover time.
    impl_->world.stepSimulation(dt, 0, dt);
    const auto bulletEnd = Clock::now();
    // Raised before notifications go out, so a handler that reads stepCount() sees the step it is
    // being told about.
    ++stepCount_;
    afterStep(dt);
    contacts_.update(impl_->dispatcher);
    checkBreaks();
    // Comes last, when the loops over bodies and joints are finished and the Transforms hold the
    // new poses. Its cost counts towards stepSeconds but not bulletSeconds.
    deliver();
    const auto end = Clock::now();
    ++stepTimes_.steps;
    stepTimes_.stepSeconds += std::chrono::duration<double>(end - start).count();
    stepTimes_.bulletSeconds += std::chrono::duration<double>(bulletEnd - bulletStart).count();
}

void PhysicsWorld::stepSimulationOnly(float dt) {
    flush();
    impl_->world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::beforeStep(float dt) {
    flush();
    poses_.clear();
    for (RigidBody* body : bodies_) {
        if (!body->state_ || !body->state_->rigid) continue;
        btRigidBody* rigid = body->state_->rigid.get();
        const Transform& t = body->transform();
        const glm::vec3 p = poses_.position(t);
        const glm::quat q = poses_.rotation(t);
        // Exact comparison is intended: the synced values are read back after writing, so an
        // untouched Transform compares equal.
        if (p != body->syncedPosition_ || q != body->syncedRotation_) {
            if (finite(p) && finite(q)) {
                teleport(*body, p, q);
            } else {
                Log::error("physics: '{}' was placed at a non-finite pose; ignored", body->object().name());
            }
            body->syncedPosition_ = p;
            body->syncedRotation_ = q;
        }
        // Copied, not referenced, because a queued move overwrites the body's transform below
        // while the starting position is still needed. Taken after the teleport, so a placement by
        // game code does not show up as velocity.
        const btTransform now = rigid->getWorldTransform();
        if (body->kinematic_) {
            glm::vec3 v(0.0f), w(0.0f);
            if (body->moveQueued_) {
                const glm::quat rot = body->moveTargetRotation_;
                // Bullet places a body by its centre of mass, while the move target is the
                // Transform's origin. With target (5, 0, 0), a quarter turn about z and comLocal
                // (0, 1, 0), the offset turns into (-1, 0, 0) and the centre goes to (4, 0, 0).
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
                // Dividing by 1 + drag * dt slows a body without ever reversing it. Drag 100 at dt
                // 0.02 leaves a third of the speed, where multiplying by 1 - drag * dt would give
                // -1.
                if (body->drag_ > 0.0f)
                    rigid->setLinearVelocity(rigid->getLinearVelocity() * (1.0f / (1.0f + body->drag_ * dt)));
                if (body->angularDrag_ > 0.0f)
                    rigid->setAngularVelocity(rigid->getAngularVelocity() *
                                              (1.0f / (1.0f + body->angularDrag_ * dt)));
            }
            // Recorded after drag, so these are the velocities the body takes into the Bullet
            // step.
            body->preVelocity_ = toGlm(rigid->getLinearVelocity());
            body->preAngularVelocity_ = toGlm(rigid->getAngularVelocity());
        }
        body->preCom_ = toGlm(now.getOrigin());
    }
    for (Collider* c : colliders_) {
        if (!c->state_ || !c->state_->object) continue;
        const Transform& t = c->transform();
        const glm::vec3 p = poses_.position(t);
        const glm::quat q = poses_.rotation(t);
        if (p == c->syncedPosition_ && q == c->syncedRotation_ && !c->owner_) continue;
        if (!finite(p) || !finite(q)) continue;
        c->syncedPosition_ = p;
        c->syncedRotation_ = q;
        btCollisionObject* o = c->state_->object.get();
        // The centre offset scales with the object, but a negative scale does not mirror it:
        // centre (0, 1, 0) under scale (2, -3, 2) gives an offset of (0, 3, 0) before rotation.
        const glm::vec3 centre = p + q * (c->center_ * glm::abs(t.lossyScale()));
        o->setWorldTransform(btTransform(toBt(q), toBt(centre)));
        // Bullet is told not to refresh every box, so an ownerless object that moved has its box
        // updated here. Otherwise the broadphase could go on looking for it in its old place.
        if (!c->owner_) impl_->world.updateSingleAabb(o);
    }
    // Runs after bodies and colliders are placed, so joints work from this step's starting poses.
    for (Joint* j : joints_)
        if (j->constraint_) j->beforeStep(dt);
}

void PhysicsWorld::afterStep(float /*dt*/) {
    // Parents first, so writing a parent never moves a child that was already written.
    bool sorted = true;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        // Depth is computed afresh each step because objects can be given new parents in between.
        // Sorting happens only when the order is broken, for example by depths 0, 2, 1, and being
        // stable it keeps siblings in their order.
        bodies_[i]->depth_ = depthOf(bodies_[i]->object());
        if (i > 0 && bodies_[i]->depth_ < bodies_[i - 1]->depth_) sorted = false;
    }
    if (!sorted)
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
    poses_.clear();

    for (RigidBody* body : bodies_) {
        if (!body->state_ || !body->state_->rigid) continue;
        btRigidBody* rigid = body->state_->rigid.get();
        if (body->kinematic_) {
            // A kinematic body that was not asked to move has nothing new to write back.
            if (!body->moveQueued_ && body->preVelocity_ == glm::vec3(0.0f) &&
                body->preAngularVelocity_ == glm::vec3(0.0f))
                continue;
            body->moveQueued_ = false;
        } else if (!rigid->isActive()) {
            continue;
        }
        const btTransform& t = rigid->getWorldTransform();
        glm::quat q = toGlm(t.getRotation());
        // Undoes the centre of mass offset that beforeStep adds, which gives the Transform's
        // origin again.
        glm::vec3 p = toGlm(t.getOrigin()) - q * body->state_->comLocal;
        glm::vec3 v = toGlm(rigid->getLinearVelocity());
        glm::vec3 w = toGlm(rigid->getAngularVelocity());
        // Tested before anything is written, so that a NaN does not reach the Transform and,
        // through it, the children.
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
            // A factor of 0 removes the component along a frozen axis and 1 keeps it.
            const glm::vec3 v2 = v * lf;
            glm::vec3 w2 = w * af;
            const float speed = glm::length(w2);
            // Scales the whole vector, so the spin keeps its axis: a speed of 14 with a limit of 7
            // is halved.
            if (speed > body->maxAngularVelocity_ && speed > 0.0f) w2 *= body->maxAngularVelocity_ / speed;
            if (v2 != v) rigid->setLinearVelocity(toBt(v2));
            if (w2 != w) rigid->setAngularVelocity(toBt(w2));
        }
        Transform& tr = body->transform();
        poses_.setPose(tr, p, q);
        // Reads the pose back instead of storing p and q, since going through a parent's space can
        // change the last digits. Storing p would make the next beforeStep mistake that round-off
        // for a move by game code.
        body->syncedPosition_ = poses_.position(tr);
        body->syncedRotation_ = poses_.rotation(tr);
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
        // The pivot is turned from the body's axes into world axes, giving the lever arm from the
        // centre of mass to the anchor.
        const glm::vec3 arm = toGlm(ra->getCenterOfMassTransform().getBasis() * toBt(j->pivotA_));
        // Torque about the anchor, not about the centre of mass.
        const glm::vec3 torque = torqueCom - glm::cross(arm, force);
        j->lastForce_ = force;
        j->lastTorque_ = torque;
        const float f = glm::length(force);
        const float tq = glm::length(torque);
        // A non-finite load is no basis for a break, so the joint is left in place.
        if (!std::isfinite(f) || !std::isfinite(tq)) continue;
        // The comparison is strict: a load equal to the limit holds, and an infinite limit is
        // never exceeded.
        if (f > j->breakForce_ || tq > j->breakTorque_) {
            destroyConstraint(*j);
            j->broken_ = true;
            // The joint stays in joints_, so the loop remains valid. The event is only stored
            // here, with a Ref instead of a plain pointer, because it is delivered after the loop.
            breaks_.push_back({Ref<Joint>(j), f});
        }
    }
}

} // namespace engine
