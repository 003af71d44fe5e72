#pragma once

#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

namespace engine {
class Collider;
class Component;
class FixedJoint;
class RigidBody;
class SceneObject;
class Template;
struct RaycastHit;
} // namespace engine

namespace game {

class Bomb;
class DollPart;
class Explosive;

// What arrows and blades share: they fly by being moved, look a unit ahead for walls and ground,
// and end up held by a fixed joint to what they hit.

// One frame of flight for `projectile` along `direction`; the nearest solid collider without a body
// (a wall, the ground) within one unit ahead of the new position, if any. Triggers on the way are
// no walls (the projectile's own trigger meets them), nor is what `own` does not touch (its
// launcher).
std::optional<engine::RaycastHit> flyStep(engine::Component& projectile, const engine::Collider* own,
                                          glm::vec3 direction, float speed);

// Turns a flying projectile into a solid body in the game plane and holds it where it is, joined to
// `to` or, without a body, to the world (and then never touching `hit` again).
engine::FixedJoint& stickProjectile(engine::SceneObject& projectile, engine::Collider& own,
                                    engine::RigidBody* body, engine::Collider& hit);

// What a collider belongs to: the component on its own object or, failing that, on the object of
// the body it moves with (a barrel whose shape is a child of its root).
DollPart* dollPartOf(const engine::Collider& c);
Explosive* explosiveOf(const engine::Collider& c);
Bomb* bombOf(const engine::Collider& c);

// Builds a projectile from `tmpl` under `launcher` at that place and fires it (it leaves the
// launcher as it goes, and never hits it); null when the template does not build or is no arrow or
// blade.
engine::SceneObject* launchProjectile(const engine::Template& tmpl, engine::SceneObject& launcher,
                                      glm::vec3 position, glm::quat rotation);

// What a launcher has fired and still answers for: the level reset and the launcher's own end
// take its arrows and blades out of the world.
class FiredProjectiles {
public:
    void add(engine::SceneObject& projectile);
    void destroyAll();
    // Those still in the world.
    int count() const;
    // How many it fired since it last cleared up, gone or not.
    int launched() const { return launched_; }
    const std::vector<engine::Ref<engine::SceneObject>>& all() const { return fired_; }

private:
    std::vector<engine::Ref<engine::SceneObject>> fired_;
    int launched_ = 0;
};

// The doll parts that come into a launcher's range. A doll that has not been launched yet (posed,
// its parts kinematic) does not set a launcher off; if it is launched while standing in range, its
// parts count as coming in at that moment, so a turret next to where the doll starts still fires.
class LaunchRange {
public:
    // The part, when `c` is a launched doll part; a posed one is remembered while it stays in range.
    DollPart* entered(engine::Collider& c);
    void exited(engine::Collider& c);
    // A remembered part whose doll has been launched since.
    DollPart* launchedInside();
    void clear() { waiting_.clear(); }

private:
    std::vector<engine::Ref<DollPart>> waiting_;
};

} // namespace game
