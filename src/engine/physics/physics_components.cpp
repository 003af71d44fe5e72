/*
 * Turns the JSON fields of a template into rigid bodies, colliders and joints, by describing each
 * component as a table of named fields with defaults and ranges. Collider and joint tables start
 * from a helper that adds the fields their family shares, then chain their own. A custom field
 * validates its JSON first and returns a function that later sets the parsed value on the
 * component; a finish step handles fields whose default depends on another field.
 * physicsComponents gathers the tables, and registerPhysicsComponents registers them once per
 * process.
 */
#include "engine/physics/physics_components.h"

#include "engine/content/field_table.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {

namespace {

// Sizes and places are in metres, forces in newtons, masses in kilograms, angles in degrees. The
// bounds are far beyond anything a round needs; they catch typos, not designs.
constexpr double kPlace = 10000.0;
// Also caps torques, springs and dampers, not only plain forces.
constexpr double kForce = 1e9;
// Shared by box sides, radii, capsule height and polygon depth. The lower end is open: a size of
// exactly 0 is out of range, unlike in ranges made with from.
const Range kExtent = Range::above(0, kPlace);

// Three booleans, [x, y, z].
glm::bvec3 axes(const FieldReader& f, const std::string& key, glm::bvec3 fallback) {
    // A written list replaces the fallback as a whole; one axis cannot be given while the others
    // are inherited.
    if (!f.has(key)) return fallback;
    const auto& j = f.json()[key];
    // The reads of j[0] to j[2] below depend on this check, and on fail not returning.
    if (!j.is_array() || j.size() != 3) f.fail(key, "expected [x, y, z] of booleans");
    for (const auto& v : j)
        if (!v.is_boolean()) f.fail(key, "expected [x, y, z] of booleans");
    return {j[0].get<bool>(), j[1].get<bool>(), j[2].get<bool>()};
}

// The fields every collider has.
template <typename C> std::shared_ptr<Fields<C>> collider(const char* type, const char* summary) {
    // The setters below belong to the base Collider, so C has to derive from it. The table comes
    // back still open, and callers chain their own fields onto it.
    auto t = fieldsOf<C>(type, summary);
    t->vec3("center", &Collider::setCenter, glm::vec3(0.0f), Range::from(-kPlace, kPlace))
        .boolean("isTrigger", &Collider::setTrigger, false)
        .number("friction", &Collider::setFriction, 0.6f, Range::from(0, 100))
        .number("bounciness", &Collider::setBounciness, 0.0f, Range::from(0, 1));
    return t;
}

// A break threshold: absent or null is "never breaks".
template <typename C> void breakThreshold(Fields<C>& t, const char* name, void (Joint::*set)(float)) {
    // The function stored in the table outlives this call, so it captures an owned string instead
    // of the bare pointer.
    const std::string key = name;
    const Range r = Range::from(0, kForce);
    t.custom(name, "number or null", "null (never breaks)", r.text(),
             [key, set, r](const FieldReader& f) -> typename Fields<C>::Apply {
                 // Starting from infinity lets an absent field and an explicit null take the same
                 // path; only a written number is range-checked.
                 float v = Joint::kInfinity;
                 if (f.has(key) && !f.json()[key].is_null())
                     v = static_cast<float>(detail::checkedNumber(f, key, r, false));
                 // Runs for an absent field too, so the joint gets infinity from here and does not
                 // depend on the value it was constructed with.
                 return [set, v](C& c, BuildContext*) { (c.*set)(v); };
             });
}

// The fields every joint has.
template <typename C> std::shared_ptr<Fields<C>> joint(const char* type, const char* summary) {
    auto t = fieldsOf<C>(type, summary);
    t->custom("connectedBody", "node path to a RigidBody", "none (held to the world)", "",
              [](const FieldReader& f) -> typename Fields<C>::Apply {
                  // With an empty function setConnectedBody is not called, which leaves the joint
                  // held to the world.
                  if (!f.has("connectedBody") || f.json()["connectedBody"].is_null()) return {};
                  // Called for its check alone: the text is dropped here, and objectRef looks the
                  // path up later.
                  f.string("connectedBody");
                  // The reader is copied: the template keeps its JSON alive until the paths resolve.
                  return [f](C& c, BuildContext* ctx) {
                      // The callback below can run after this function has returned, so it keeps
                      // the joint's address. The joint must stay alive and in place until then.
                      Joint* target = &c;
                      ctx->objectRef(
                          f, "connectedBody",
                          [reader = f, target](SceneObject& o) {
                              // The path names a node, not a component, so the body is looked up
                              // once the node is known. If there is none, the copied reader
                              // reports the error against the template field.
                              RigidBody* body = o.getComponent<RigidBody>();
                              if (!body)
                                  reader.fail("connectedBody",
                                              "the node \"" + o.name() + "\" has no RigidBody");
                              target->setConnectedBody(body);
                          },
                          true);
                  };
              })
        .vec3("anchor", &Joint::setAnchor, glm::vec3(0.0f), Range::from(-kPlace, kPlace));
    breakThreshold(*t, "breakForce", &Joint::setBreakForce);
    breakThreshold(*t, "breakTorque", &Joint::setBreakTorque);
    t->boolean("enableCollision", &Joint::setEnableCollision, false);
    return t;
}

// Describes an object nested in a component, hence the empty type name. Each angle may span ten
// turns either way, and the check then compares the two: min 30 with max 10 fails, and so does min
// 30 alone, because max is then 0. Equal values pass.
std::shared_ptr<const Fields<JointLimits>> limitsTable() {
    auto t = fieldsOf<JointLimits>("");
    t->number("min", &JointLimits::min, 0.0f, Range::from(-3600, 3600))
        .number("max", &JointLimits::max, 0.0f, Range::from(-3600, 3600))
        .check([](const JointLimits& l, const FieldReader& f) {
            if (l.min > l.max) f.fail("min", "min is above max");
        });
    return t;
}

// Nested table for the hinge's spring object. Stiffness and damping may be zero but not negative;
// the target is an angle with the same span as the limits.
std::shared_ptr<const Fields<JointSpring>> springTable() {
    auto t = fieldsOf<JointSpring>("");
    t->number("spring", &JointSpring::spring, 0.0f, Range::from(0, kForce))
        .number("damper", &JointSpring::damper, 0.0f, Range::from(0, kForce))
        .number("targetPosition", &JointSpring::targetPosition, 0.0f, Range::from(-3600, 3600));
    return t;
}

// The velocity is signed, so a motor can turn either way, while force is a magnitude and starts at
// 0. Writing a force alone therefore leaves the target velocity at 0.
std::shared_ptr<const Fields<JointMotor>> motorTable() {
    auto t = fieldsOf<JointMotor>("");
    t->number("targetVelocity", &JointMotor::targetVelocity, 0.0f, Range::from(-100000, 100000))
        .number("force", &JointMotor::force, 0.0f, Range::from(0, kForce))
        .boolean("freeSpin", &JointMotor::freeSpin, false);
    return t;
}

// plane and the two freeze fields are only declared in the chain; finish reads them, because the
// freeze defaults depend on plane. With plane true the body keeps movement in x and y and the turn
// about z; with plane false nothing is frozen by default. angularVelocity is a single number,
// taken as the spin about z.
std::shared_ptr<const ComponentTable> rigidBody() {
    auto t = fieldsOf<RigidBody>("RigidBody", "A body the physics world moves.");
    t->number("mass", &RigidBody::setMass, 1.0f, Range::above(0, 100000))
        .boolean("isKinematic", &RigidBody::setKinematic, false)
        .boolean("useGravity", &RigidBody::setUseGravity, true)
        .custom("plane", "boolean", "true", "")
        .note("moves in the x-y plane only (sets the freeze defaults)")
        .custom("freezePosition", "[x, y, z] of booleans", "[false, false, plane]", "")
        .custom("freezeRotation", "[x, y, z] of booleans", "[plane, plane, false]", "")
        .number("drag", &RigidBody::setDrag, 0.0f, Range::from(0, 1000))
        .number("angularDrag", &RigidBody::setAngularDrag, 0.05f, Range::from(0, 1000))
        .number("maxAngularVelocity", &RigidBody::setMaxAngularVelocity, 7.0f, Range::from(0, 100000))
        .vec3("velocity", &RigidBody::setVelocity, glm::vec3(0.0f), Range::from(-kPlace, kPlace))
        .number(
            "angularVelocity", [](RigidBody& b, float w) { b.setAngularVelocity(glm::vec3(0.0f, 0.0f, w)); },
            0.0f, Range::from(-100000, 100000))
        .finish([](RigidBody& b, const FieldReader& f, BuildContext&) {
            // Bodies of the game live in the plane unless a template says otherwise.
            const bool plane = f.boolean("plane", true);
            // A written list wins over plane: plane true with freezePosition [true, false, false]
            // freezes x and leaves z free.
            const glm::bvec3 fp = axes(f, "freezePosition", glm::bvec3(false, false, plane));
            const glm::bvec3 fr = axes(f, "freezeRotation", glm::bvec3(plane, plane, false));
            // Tested on the final values, so it also covers lists completed by the default.
            // Rotation has no such rule: freezeRotation may hold three trues, which gives a body
            // that slides without turning.
            if (fp.x && fp.y && fp.z) f.fail("freezePosition", "at least one axis must stay free");
            b.setFreezePosition(fp.x, fp.y, fp.z);
            b.setFreezeRotation(fr.x, fr.y, fr.z);
        });
    return t;
}

std::shared_ptr<const ComponentTable> boxCollider() {
    auto t = collider<BoxCollider>("BoxCollider", "A box; [w, h] is a box one unit deep.");
    // A custom field because the list may have two lengths: [2, 3] becomes 2 by 3 by 1, [2, 3, 4]
    // is taken as written, and an absent size is a unit cube.
    t->custom("size", "[w, h] or [w, h, d]", "[1, 1, 1]", "each " + kExtent.text(),
              [](const FieldReader& f) -> Fields<BoxCollider>::Apply {
                  glm::vec3 size(1.0f);
                  if (f.has("size")) {
                      const std::vector<float> n = f.numbers("size");
                      if (n.size() != 2 && n.size() != 3)
                          f.fail("size", "expected [width, height] or [width, height, depth]");
                      size = glm::vec3(n[0], n[1], n.size() == 3 ? n[2] : 1.0f);
                  }
                  // Written as a negated test so that a NaN side fails too, since any comparison
                  // with NaN is false.
                  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
                      f.fail("size", "every side must be positive");
                  // After the test above, this is what catches sides that are too long, such as
                  // 20000.
                  for (int i = 0; i < 3; ++i) detail::checkRange(f, "size", size[i], kExtent, false);
                  return [size](BoxCollider& c, BuildContext*) { c.setSize(size); };
              });
    return t;
}

std::shared_ptr<const ComponentTable> sphereCollider() {
    auto t = collider<SphereCollider>("SphereCollider", "A ball.");
    t->number("radius", &SphereCollider::setRadius, 0.5f, kExtent);
    return t;
}

// direction is written as a letter and reaches the setter as an axis index. Without fields the
// capsule lies along y (index 1) with radius 0.5 and height 2.
std::shared_ptr<const ComponentTable> capsuleCollider() {
    auto t = collider<CapsuleCollider>("CapsuleCollider", "A capsule along one axis.");
    t->number("radius", &CapsuleCollider::setRadius, 0.5f, kExtent)
        .number("height", &CapsuleCollider::setHeight, 2.0f, kExtent)
        .choice("direction", &CapsuleCollider::setDirection, {{"x", 0}, {"y", 1}, {"z", 2}}, 1);
    return t;
}

// The outline passes three stages: the form of the list, each point by itself, and the area of the
// whole. The points reach setPoints only after all three.
std::shared_ptr<const ComponentTable> polygonCollider() {
    auto t = collider<PolygonCollider>("PolygonCollider",
                                       "An outline in the x-y plane pushed to a depth; a concave outline "
                                       "collides as its hull.");
    const Range place = Range::from(-kPlace, kPlace);
    t->number("depth", &PolygonCollider::setDepth, 1.0f, kExtent)
        .custom("points", "list of [x, y]", "required", "at least three; each " + place.text(),
                [place](const FieldReader& f) -> Fields<PolygonCollider>::Apply {
                    // Unlike the other custom fields, this one has no default, so its absence is
                    // an error.
                    if (!f.has("points")) f.fail("points", "missing field (at least three [x, y] points)");
                    const auto& j = f.json()["points"];
                    if (!j.is_array() || j.size() < 3)
                        f.fail("points", "expected at least three [x, y] points");
                    std::vector<glm::vec2> pts;
                    for (std::size_t i = 0; i < j.size(); ++i) {
                        const auto& p = j[i];
                        // Names the point in error messages, counting from 0: the third point is
                        // points/2.
                        const std::string key = "points/" + std::to_string(i);
                        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                            f.fail(key, "expected an [x, y] pair of numbers");
                        const double x = p[0].get<double>(), y = p[1].get<double>();
                        constexpr double kLargest = std::numeric_limits<float>::max();
                        // Compared as doubles before the casts below, because a value such as
                        // 1e300 does not fit in a float. The negated form also turns away NaN.
                        if (!(std::abs(x) <= kLargest) || !(std::abs(y) <= kLargest))
                            f.fail(key, "expected finite numbers");
                        detail::checkRange(f, key, x, place, false);
                        detail::checkRange(f, key, y, place, false);
                        pts.emplace_back(static_cast<float>(x), static_cast<float>(y));
                    }
                    // The outline may be concave (its hull is used) but must enclose some area: a line
                    // or a dot would give the body a shape with no inside.
                    float widest = 0.0f;
                    // The cross product of two offsets from the first point is twice the area of
                    // their triangle. (0,0), (1,0), (0,1) gives 1; (0,0), (1,1), (2,2) gives 0.
                    // Pairs that include the first point are enough: if all of them give 0, the
                    // points share one line. The work grows with the square of the point count.
                    for (std::size_t a = 1; a < pts.size(); ++a)
                        for (std::size_t b = a + 1; b < pts.size(); ++b) {
                            const glm::vec2 u = pts[a] - pts[0], v = pts[b] - pts[0];
                            widest = std::max(widest, std::abs(u.x * v.y - u.y * v.x));
                        }
                    // The limit applies to the doubled area, so a very small outline is refused as
                    // well: a right triangle with legs of 0.0005 gives 0.00000025.
                    if (!(widest > 1e-6f)) f.fail("points", "the points lie on one line and enclose no area");
                    return [pts](PolygonCollider& c, BuildContext*) { c.setPoints(pts); };
                });
    return t;
}

std::shared_ptr<const ComponentTable> hingeJoint() {
    auto t = joint<HingeJoint>("HingeJoint", "Holds the body to another (or the world) around one axis.");
    t->custom("axis", "[x, y] or [x, y, z]", "[0, 0, 1]", "not zero",
              [](const FieldReader& f) -> Fields<HingeJoint>::Apply {
                  const glm::vec3 axis = f.vec3("axis", glm::vec3(0.0f, 0.0f, 1.0f));
                  // Only a zero length is refused; the direction is not normalised here, so [0, 0,
                  // 5] is passed on as it is.
                  if (glm::length(axis) <= 0.0f) f.fail("axis", "expected a non-zero direction");
                  return [axis](HingeJoint& h, BuildContext*) { h.setAxis(axis); };
              })
        .object("limits", &HingeJoint::setLimits, limitsTable())
        .custom("useLimits", "boolean", "whether limits is written", "")
        .object("spring", &HingeJoint::setSpring, springTable())
        .custom("useSpring", "boolean", "whether spring is written", "")
        .object("motor", &HingeJoint::setMotor, motorTable())
        .boolean("useMotor", &HingeJoint::setUseMotor, false)
        .finish([](HingeJoint& h, const FieldReader& f, BuildContext&) {
            // Read in finish because the default is whether the sibling object was written.
            // Writing limits switches them on, and useLimits false keeps the values but leaves
            // them off. The motor differs: useMotor stays false until it is written.
            h.setUseLimits(f.boolean("useLimits", f.has("limits")));
            h.setUseSpring(f.boolean("useSpring", f.has("spring")));
        });
    return t;
}

std::shared_ptr<const ComponentTable> fixedJoint() {
    auto t = joint<FixedJoint>("FixedJoint", "Holds the body rigidly to another (or the world).");
    t->boolean("enablePreprocessing", &FixedJoint::setEnablePreprocessing, true);
    return t;
}

} // namespace

// Builds new tables on each call and registers nothing.
ComponentTables physicsComponents() {
    return {rigidBody(),       boxCollider(), sphereCollider(), capsuleCollider(),
            polygonCollider(), hingeJoint(),  fixedJoint()};
}

// Registration happens while a local static is initialised, which C++ does once even when several
// threads call at the same time. If it throws, the static stays uninitialised and the next call
// tries again.
void registerPhysicsComponents() {
    // Once a process: every app would register the same tables again.
    static const bool registered = (registerTables(physicsComponents()), true);
    (void)registered;
}

} // namespace engine
