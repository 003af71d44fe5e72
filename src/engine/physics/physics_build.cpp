/*
 * Brings the Bullet world in line with the components whenever something structural has changed. A
 * flush works in dependency order: colliders find their body and get a shape, bodies are assembled
 * from those shapes, and joints are built between finished bodies. Bullet keeps plain pointers to
 * shapes, bodies and constraints owned here, so teardown runs the other way and takes each object
 * out of the world before freeing it. Bullet places a body at its centre of mass, so poses are
 * shifted by comLocal on the way in.
 */
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

// Turning the components into Bullet objects: collider shapes, bodies (compound shape, centre of
// mass and inertia from the colliders), joints, and taking them out again.

namespace engine {

namespace {
using detail::depthOf;
} // namespace

// ---- building Bullet objects ----------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    // Cleared before the work starts, so that anything queued during it raises the flag again and
    // gets another pass.
    structureDirty_ = false;
    resolveColliders();
    std::vector<RigidBody*> bodies;
    // Taking the list out first lets marks made while rebuilding go into a fresh list instead of
    // changing the one being walked.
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
        // A collider may have left the world after it was queued.
        if (!c->inWorld_ || c->world_ != this) continue;
        RigidBody* owner = nullptr;
        for (SceneObject* o = &c->object(); o && !owner; o = o->parentObject())
            for (RigidBody* b : o->getComponents<RigidBody>())
                if (b->world_ == this) {
                    owner = b;
                    break;
                }
        // The old body's Bullet shape points at this collider's shape, so that body has to go
        // before the shape is replaced below. Triggers are not part of a body's shape and skip
        // this.
        if (c->owner_ && !c->trigger_) {
            RigidBody& old = *c->owner_;
            destroyBulletBody(old);
            markBodyDirty(old);
        }
        destroyColliderObject(*c);
        if (!c->state_) c->state_ = std::make_unique<detail::ColliderState>();
        // Mirrored objects have negative scale; a scale of -2 gives the same shape as 2.
        glm::vec3 scale = glm::abs(c->transform().lossyScale());
        c->state_->shape = c->makeShape(scale);
        c->owner_ = owner;
        // A solid collider with a body becomes part of that body's shape. Static colliders and all
        // triggers get a collision object of their own.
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
    // Only triggers reach this with an owner, because solid colliders of a body are built into it.
    // The static flag is replaced, not added to.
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
    // The shape is centred on its origin, so the offset goes into the object's pose. An offset of
    // 1 along x, scaled by 2 and turned 90 degrees about z, ends up 2 along y.
    const glm::vec3 centre = p + q * (c.center_ * glm::abs(c.transform().lossyScale()));
    st.object->setWorldTransform(btTransform(toBt(q), toBt(centre)));
    impl_->world.addCollisionObject(st.object.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
    // Bullet skips pairs in which both objects are inactive, so a static collider does not keep a
    // pair with a sleeping body busy.
    if (!c.owner_) st.object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::destroyColliderObject(Collider& c) {
    if (!c.state_ || !c.state_->object) return;
    impl_->world.removeCollisionObject(c.state_->object.get());
    c.state_->object.reset();
}

void PhysicsWorld::destroyBulletBody(RigidBody& body) {
    if (!body.state_ || !body.state_->rigid) return;
    // Constraints hold references to the Bullet body and must go first. The joints are queued
    // again so they return once the body is rebuilt.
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
    // The body goes before the compound or placeholder it points to. The child shapes belong to
    // their colliders and survive.
    body.state_->rigid.reset();
    body.state_->compound.reset();
    body.state_->placeholder.reset();
}

// Gathers the body's solid colliders, finds the volume-weighted centre of mass, picks the simplest
// shape that fits and adds up the inertia. The new Bullet body then takes over the motion saved
// from the old one.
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
        // The lower bound on volume keeps the total above zero for flat shapes, as it is divided
        // by below.
        children.push_back({c, invRot * (centreWorld - bodyPos), glm::normalize(invRot * t.rotation()),
                            std::max(c->volume(scale), 1e-6f)});
    }

    glm::vec3 com(0.0f);
    float totalVolume = 0.0f;
    for (const Child& ch : children) {
        // Volumes 1 at x = 0 and 3 at x = 4 put the centre of mass at x = 3.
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
        // Bullet adds a rigid body to its world only if it has a shape, so a body without solid
        // colliders gets a small sphere. The entry's collider list stays empty.
        st.placeholder = std::make_unique<btSphereShape>(0.1f);
        shape = st.placeholder.get();
        inertia = btVector3(1, 1, 1) * mass;
    } else if (children.size() == 1 && std::abs(std::abs(children[0].rot.w) - 1.0f) < 1e-6f) {
        // A lone collider's position is the centre of mass itself, so no offset remains. With no
        // rotation either (w of 1 or -1 is the same turn), its shape can be used without a
        // compound.
        shape = children[0].collider->state_->shape.get();
        shape->calculateLocalInertia(mass, inertia);
    } else {
        st.compound =
            std::make_unique<btCompoundShape>(children.size() > 8, static_cast<int>(children.size()));
        glm::vec3 sum(0.0f);
        for (const Child& ch : children) {
            btCollisionShape* s = ch.collider->state_->shape.get();
            const glm::vec3 offset = ch.pos - com;
            // Children are added in the order in which the entry lists its colliders, since
            // contacts are traced back by child index.
            st.compound->addChildShape(btTransform(toBt(ch.rot), toBt(offset)), s);
            // Mass is shared out by volume: 10 over volumes 1 and 3 gives 2.5 and 7.5.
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
            // Only the diagonal is kept. A child of mass 2 sitting 3 along x adds 18 to the y and
            // z terms and nothing to x.
            sum += glm::vec3(i[0][0] + m * (d.y * d.y + d.z * d.z), i[1][1] + m * (d.x * d.x + d.z * d.z),
                             i[2][2] + m * (d.x * d.x + d.y * d.y));
        }
        inertia = toBt(sum);
        shape = st.compound.get();
        st.entry.compound = true;
    }
    // Inertia per unit of mass depends only on the shapes. The division needs a non-zero mass.
    st.unitInertia = toGlm(inertia) / mass;
    for (const Child& ch : children) st.entry.colliders.push_back(ch.collider);
    st.entry.body = &body;

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // Bullet stores one friction and one restitution per body, so the first collider supplies
    // them.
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
        // The factors remove motion along locked axes. A kinematic body drops the saved motion.
        st.rigid->setLinearVelocity(toBt(body.pendingVelocity_) * lf);
        st.rigid->setAngularVelocity(toBt(body.pendingAngularVelocity_) * af);
    }
    body.pendingVelocity_ = glm::vec3(0.0f);
    body.pendingAngularVelocity_ = glm::vec3(0.0f);
    body.syncedPosition_ = bodyPos;
    body.syncedRotation_ = bodyRot;
    body.depth_ = depthOf(obj);
    // Joints are matched by the bodies they name, not the ones they were built with, so a joint
    // that had been waiting for this body is queued too. The flush builds joints after bodies, so
    // it is handled in the same pass.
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
    // Bullet derives a kinematic body's velocity from the gap between these two transforms; making
    // them equal leaves none.
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    impl_->world.addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.applyGravityFlag();
    rigid->activate(true);
}

void PhysicsWorld::refilterBody(RigidBody& body) {
    if (!body.state_ || !body.state_->rigid) return;
    btRigidBody* rigid = body.state_->rigid.get();
    // Discards the cached contacts of the body's pairs but keeps the pairs, so they are worked out
    // afresh.
    if (rigid->getBroadphaseHandle())
        impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid->getBroadphaseHandle(),
                                                                         &impl_->dispatcher);
}

void PhysicsWorld::teleport(RigidBody& body, glm::vec3 position, glm::quat rotation) {
    if (!body.state_ || !body.state_->rigid) return;
    btRigidBody* rigid = body.state_->rigid.get();
    const btTransform t(toBt(rotation), toBt(position + rotation * body.state_->comLocal));
    rigid->setCenterOfMassTransform(t);
    // For a kinematic body the call above leaves the old pose here, and Bullet would read the jump
    // as velocity.
    rigid->setInterpolationWorldTransform(t);
    if (!body.kinematic_) rigid->activate(true);
    // Refreshes the box now, so that queries made before the next step find the body at its new
    // place.
    if (rigid->isInWorld()) impl_->world.updateSingleAabb(rigid);
}

// Returns without building when a body is not ready; rebuildBody queues the joint again once that
// body exists.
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
    // Without a connected body, frame B is plain world space: no rotation and a centre at the
    // origin.
    const glm::quat qb = b ? b->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 comB = b ? b->transform().position() + qb * b->state_->comLocal : glm::vec3(0.0f);
    // Taken once and kept through rebuilds, so the zero angle does not drift. With this body at 30
    // degrees and the other at 10, it stays 20 even if a rebuild happens at 50.
    if (!joint.referenceSet_) {
        joint.reference_ = glm::normalize(glm::inverse(qb) * qa);
        joint.referenceSet_ = true;
    }
    const glm::quat frame = joint.localFrame();
    Joint::Frames f;
    f.pivotA = joint.anchor_ * glm::abs(ta.lossyScale()) - a->state_->comLocal;
    f.basisA = frame;
    f.pivotB = glm::inverse(qb) * (pivotWorld - comB);
    // At the first build both frames coincide in world space; later the difference between them is
    // the joint's angle.
    f.basisB = glm::normalize(joint.reference_ * frame);

    joint.pivotA_ = f.pivotA;
    joint.constraint_ = joint.makeConstraint(ra, rb, f);
    if (!joint.constraint_) return;
    joint.feedback_ = std::make_unique<btJointFeedback>();
    joint.constraint_->setJointFeedback(joint.feedback_.get());
    joint.constraint_->enableFeedback(true);
    // The second argument turns off collisions between the two linked bodies.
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
    // The constraint goes before the feedback it points to. The reference rotation is left alone,
    // so the next build keeps its zero pose.
    joint.constraint_.reset();
    joint.feedback_.reset();
    joint.builtA_ = nullptr;
    joint.builtB_ = nullptr;
}

} // namespace engine
