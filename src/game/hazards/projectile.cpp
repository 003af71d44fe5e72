/*
 * Holds what arrows and exploding blades share, from firing to clearing up. launchProjectile
 * builds a shot, keeps it from colliding with its launcher and starts it; flyStep moves it and
 * looks ahead, and stickProjectile fastens it to what it met. FiredProjectiles remembers a
 * launcher's shots so that they can be removed together, and LaunchRange keeps track of doll parts
 * that entered while still held kinematic.
 */
#include "game/hazards/projectile.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/hazards/arrow.h"
#include "game/hazards/blast.h"
#include "game/hazards/bomb.h"
#include "game/hazards/exploding_blade.h"
#include "game/hazards/explosive.h"
#include "game/ragdoll/doll_part.h"

#include <algorithm>

namespace game {

namespace {

// Looks on the shape's own object first, then on the object of the body it is attached to, so a
// shape on a child node still finds a component that sits beside the body. Gives null when neither
// has one.
template <typename T> T* carriedBy(const engine::Collider& c) {
    if (T* own = c.object().getComponent<T>()) return own;
    engine::RigidBody* body = c.attachedRigidbody();
    return body && &body->object() != &c.object() ? body->object().getComponent<T>() : nullptr;
}

} // namespace

std::optional<engine::RaycastHit> flyStep(engine::Component& projectile, const engine::Collider* own,
                                          glm::vec3 direction, float speed) {
    engine::Transform& t = projectile.transform();
    const glm::vec3 at = t.position() + direction * speed * engine::Time::deltaTime();
    t.setPosition(at);
    engine::PhysicsWorld& world = projectile.scene().system<engine::PhysicsWorld>();
    // The ray starts at the new position and reaches 1 unit on, so a hit is reported before the
    // projectile gets there.
    for (const engine::RaycastHit& hit : world.raycastAll(at, direction, 1.0f, engine::kAllLayers, false)) {
        // Without this the shot would stop at shapes it has been told to pass through, such as its
        // launcher's. When own is null, nothing is skipped on that ground.
        if (!hit.collider || (own && world.isIgnoringCollision(*own, *hit.collider))) continue;
        // A shape with a body ends the search with no hit, so a fixed one later in the list is not
        // reported; only shapes without a body are returned.
        if (hit.collider->attachedRigidbody()) return std::nullopt;
        return hit;
    }
    return std::nullopt;
}

engine::FixedJoint& stickProjectile(engine::SceneObject& projectile, engine::Collider& own,
                                    engine::RigidBody* body, engine::Collider& hit) {
    own.setTrigger(false);
    if (body) {
        // A joint cannot move a kinematic body, so the projectile must be simulated to follow what
        // it is stuck in.
        body->setKinematic(false);
        body->setUseGravity(true);
        body->freezeToPlane();
    }
    auto& joint = projectile.addComponent<engine::FixedJoint>();
    engine::RigidBody* to = hit.attachedRigidbody();
    joint.setConnectedBody(to);
    joint.setEnablePreprocessing(false);
    // Held to the world inside a wall: the two would otherwise push each other apart for ever.
    if (!to) projectile.scene().system<engine::PhysicsWorld>().ignoreCollision(own, hit);
    return joint;
}

DollPart* dollPartOf(const engine::Collider& c) { return carriedBy<DollPart>(c); }
Explosive* explosiveOf(const engine::Collider& c) { return carriedBy<Explosive>(c); }
Bomb* bombOf(const engine::Collider& c) { return carriedBy<Bomb>(c); }

engine::SceneObject* launchProjectile(const engine::Template& tmpl, engine::SceneObject& launcher,
                                      glm::vec3 position, glm::quat rotation) {
    engine::SceneObject* o =
        engine::tryInstantiate(tmpl, launcher.scene(), position, rotation, "a projectile", &launcher);
    if (!o) return nullptr;
    // Out of the launcher's own shapes, whichever way it aims.
    if (auto* own = o->getComponent<engine::Collider>()) {
        // This has to be done before the shot starts. Only the collider on the projectile's top
        // object is paired with the launcher's, and belongsTo leaves out shapes that are part of
        // the projectile itself.
        engine::PhysicsWorld& world = launcher.scene().system<engine::PhysicsWorld>();
        for (engine::Collider* c : launcher.getComponentsInChildren<engine::Collider>())
            if (c != own && !belongsTo(c->object(), *o)) world.ignoreCollision(*own, *c);
    }
    if (Arrow* arrow = o->getComponent<Arrow>()) {
        arrow->shoot();
    } else if (ExplodingBlade* blade = o->getComponent<ExplodingBlade>()) {
        blade->shoot();
    } else {
        engine::Log::error("{} fires {}, which is neither an arrow nor a blade", launcher.name(),
                           tmpl.file());
        o->setActive(false);
        o->destroy();
        return nullptr;
    }
    return o;
}

void FiredProjectiles::add(engine::SceneObject& projectile) {
    // Forget what is gone already, so a launcher that fires all round keeps a short list.
    std::erase_if(fired_, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
    fired_.emplace_back(&projectile);
    // Counts each shot since the last destroyAll, gone or not: after five shots of which three
    // have vanished, this is 5 while count() gives 2.
    ++launched_;
}

void FiredProjectiles::destroyAll() {
    for (auto& r : fired_)
        if (engine::SceneObject* o = r.get()) {
            // Out of the world at once, so nothing of the last round is touched in this step.
            o->setActive(false);
            o->destroy();
        }
    fired_.clear();
    launched_ = 0;
}

int FiredProjectiles::count() const {
    // An object asked to be destroyed can still be reachable for a while, so it is left out here
    // as well.
    return static_cast<int>(std::count_if(fired_.begin(), fired_.end(),
                                          [](const auto& r) { return r && !r->destroyRequested(); }));
}

// Returns the part only if it can be acted on now. A part held kinematic is put on the waiting
// list and null is returned; one without a body is returned at once.
DollPart* LaunchRange::entered(engine::Collider& c) {
    DollPart* part = dollPartOf(c);
    if (!part || !part->doll) return nullptr;
    if (part->rigidbody && part->rigidbody->isKinematic()) {
        waiting_.emplace_back(part);
        return nullptr;
    }
    return part;
}

void LaunchRange::exited(engine::Collider& c) {
    DollPart* part = dollPartOf(c);
    // Removes each entry for the part, which may be listed more than once if several of its shapes
    // entered. For a shape that is no doll part, only dead entries go.
    std::erase_if(waiting_, [part](const engine::Ref<DollPart>& r) { return !r || r.get() == part; });
}

// Finds the first waiting part whose body has been let go since it entered. It stays on the list,
// so later calls return it again until it leaves the range or is held once more.
DollPart* LaunchRange::launchedInside() {
    for (auto& r : waiting_)
        if (DollPart* p = r.get(); p && p->rigidbody && !p->rigidbody->isKinematic()) return p;
    return nullptr;
}

} // namespace game
