#include "engine/physics/physics_components.h"

#include "engine/content/template.h"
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

using Keys = std::vector<std::string>;

// Three booleans, [x, y, z].
glm::bvec3 axes(const FieldReader& f, const std::string& key, glm::bvec3 fallback) {
    if (!f.has(key)) return fallback;
    const auto& j = f.json()[key];
    if (!j.is_array() || j.size() != 3) f.fail(key, "expected [x, y, z] of booleans");
    for (const auto& v : j)
        if (!v.is_boolean()) f.fail(key, "expected [x, y, z] of booleans");
    return {j[0].get<bool>(), j[1].get<bool>(), j[2].get<bool>()};
}

float positive(const FieldReader& f, const std::string& key, float fallback) {
    const float v = f.number(key, fallback);
    if (!(v > 0.0f) || !std::isfinite(v)) f.fail(key, "expected a positive number");
    return v;
}

float nonNegative(const FieldReader& f, const std::string& key, float fallback) {
    const float v = f.number(key, fallback);
    if (v < 0.0f || std::isnan(v)) f.fail(key, "expected a number of at least 0");
    return v;
}

// A break threshold: absent or null is "never breaks".
float threshold(const FieldReader& f, const std::string& key) {
    if (!f.has(key) || f.json()[key].is_null()) return Joint::kInfinity;
    return nonNegative(f, key, Joint::kInfinity);
}

const Keys kColliderKeys{"type", "center", "isTrigger", "friction", "bounciness"};

Keys with(const Keys& base, const Keys& more) {
    Keys k = base;
    k.insert(k.end(), more.begin(), more.end());
    return k;
}

void readCollider(Collider& c, const FieldReader& f) {
    c.setCenter(f.vec3("center", glm::vec3(0.0f)));
    c.setTrigger(f.boolean("isTrigger", false));
    c.setFriction(nonNegative(f, "friction", 0.6f));
    const float b = f.number("bounciness", 0.0f);
    if (b < 0.0f || b > 1.0f) f.fail("bounciness", "expected a number from 0 to 1");
    c.setBounciness(b);
}

void readJoint(Joint& joint, const FieldReader& f, BuildContext& ctx) {
    joint.setAnchor(f.vec3("anchor", glm::vec3(0.0f)));
    joint.setBreakForce(threshold(f, "breakForce"));
    joint.setBreakTorque(threshold(f, "breakTorque"));
    joint.setEnableCollision(f.boolean("enableCollision", false));
    Joint* target = &joint;
    // The reader is copied: the template keeps its JSON alive until the paths resolve.
    ctx.objectRef(
        f, "connectedBody",
        [reader = f, target](SceneObject& o) {
            RigidBody* body = o.getComponent<RigidBody>();
            if (!body) reader.fail("connectedBody", "the node \"" + o.name() + "\" has no RigidBody");
            target->setConnectedBody(body);
        },
        true);
}

void rigidBody(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly({"type", "mass", "isKinematic", "useGravity", "plane", "freezePosition", "freezeRotation",
                 "drag", "angularDrag", "maxAngularVelocity", "velocity", "angularVelocity"});
    auto& b = o.addComponent<RigidBody>();
    b.setMass(positive(f, "mass", 1.0f));
    b.setKinematic(f.boolean("isKinematic", false));
    b.setUseGravity(f.boolean("useGravity", true));
    // Bodies of the game live in the plane unless a template says otherwise.
    const bool plane = f.boolean("plane", true);
    const glm::bvec3 fp = axes(f, "freezePosition", glm::bvec3(false, false, plane));
    const glm::bvec3 fr = axes(f, "freezeRotation", glm::bvec3(plane, plane, false));
    if (fp.x && fp.y && fp.z) f.fail("freezePosition", "at least one axis must stay free");
    b.setFreezePosition(fp.x, fp.y, fp.z);
    b.setFreezeRotation(fr.x, fr.y, fr.z);
    b.setDrag(nonNegative(f, "drag", 0.0f));
    b.setAngularDrag(nonNegative(f, "angularDrag", 0.05f));
    b.setMaxAngularVelocity(nonNegative(f, "maxAngularVelocity", 7.0f));
    b.setVelocity(f.vec3("velocity", glm::vec3(0.0f)));
    b.setAngularVelocity(glm::vec3(0.0f, 0.0f, f.number("angularVelocity", 0.0f)));
}

void boxCollider(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly(with(kColliderKeys, {"size"}));
    auto& c = o.addComponent<BoxCollider>();
    readCollider(c, f);
    // [w, h] is a box one unit deep.
    glm::vec3 size(1.0f);
    if (f.has("size")) {
        const std::vector<float> n = f.numbers("size");
        if (n.size() != 2 && n.size() != 3)
            f.fail("size", "expected [width, height] or [width, height, depth]");
        size = glm::vec3(n[0], n[1], n.size() == 3 ? n[2] : 1.0f);
    }
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) f.fail("size", "every side must be positive");
    c.setSize(size);
}

void sphereCollider(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly(with(kColliderKeys, {"radius"}));
    auto& c = o.addComponent<SphereCollider>();
    readCollider(c, f);
    c.setRadius(positive(f, "radius", 0.5f));
}

void capsuleCollider(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly(with(kColliderKeys, {"radius", "height", "direction"}));
    auto& c = o.addComponent<CapsuleCollider>();
    readCollider(c, f);
    c.setRadius(positive(f, "radius", 0.5f));
    c.setHeight(positive(f, "height", 2.0f));
    const std::string axis = f.choice("direction", {"x", "y", "z"}, "y");
    c.setDirection(axis == "x" ? 0 : axis == "y" ? 1 : 2);
}

void polygonCollider(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly(with(kColliderKeys, {"points", "depth"}));
    auto& c = o.addComponent<PolygonCollider>();
    readCollider(c, f);
    c.setDepth(positive(f, "depth", 1.0f));
    if (!f.has("points")) f.fail("points", "missing field (at least three [x, y] points)");
    const auto& j = f.json()["points"];
    if (!j.is_array() || j.size() < 3) f.fail("points", "expected at least three [x, y] points");
    std::vector<glm::vec2> pts;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& p = j[i];
        const std::string key = "points/" + std::to_string(i);
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            f.fail(key, "expected an [x, y] pair of numbers");
        const double x = p[0].get<double>(), y = p[1].get<double>();
        constexpr double kLargest = std::numeric_limits<float>::max();
        if (!(std::abs(x) <= kLargest) || !(std::abs(y) <= kLargest)) f.fail(key, "expected finite numbers");
        pts.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    // The outline may be concave (its hull is used) but must enclose some area: a line or a dot
    // would give the body a shape with no inside.
    float widest = 0.0f;
    for (std::size_t a = 1; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b) {
            const glm::vec2 u = pts[a] - pts[0], v = pts[b] - pts[0];
            widest = std::max(widest, std::abs(u.x * v.y - u.y * v.x));
        }
    if (!(widest > 1e-6f)) f.fail("points", "the points lie on one line and enclose no area");
    c.setPoints(std::move(pts));
}

void hingeJoint(SceneObject& o, const FieldReader& f, BuildContext& ctx) {
    f.allowOnly({"type", "connectedBody", "anchor", "axis", "breakForce", "breakTorque", "enableCollision",
                 "useLimits", "limits", "useSpring", "spring", "useMotor", "motor"});
    auto& h = o.addComponent<HingeJoint>();
    readJoint(h, f, ctx);
    const glm::vec3 axis = f.vec3("axis", glm::vec3(0.0f, 0.0f, 1.0f));
    if (glm::length(axis) <= 0.0f) f.fail("axis", "expected a non-zero direction");
    h.setAxis(axis);
    if (auto l = f.optionalObject("limits")) {
        l->allowOnly({"min", "max"});
        const float lo = l->number("min", 0.0f), hi = l->number("max", 0.0f);
        if (lo > hi) l->fail("min", "min is above max");
        h.setLimits({lo, hi});
    }
    h.setUseLimits(f.boolean("useLimits", f.has("limits")));
    if (auto s = f.optionalObject("spring")) {
        s->allowOnly({"spring", "damper", "targetPosition"});
        h.setSpring({nonNegative(*s, "spring", 0.0f), nonNegative(*s, "damper", 0.0f),
                     s->number("targetPosition", 0.0f)});
    }
    h.setUseSpring(f.boolean("useSpring", f.has("spring")));
    if (auto m = f.optionalObject("motor")) {
        m->allowOnly({"targetVelocity", "force", "freeSpin"});
        h.setMotor({m->number("targetVelocity", 0.0f), nonNegative(*m, "force", 0.0f),
                    m->boolean("freeSpin", false)});
    }
    h.setUseMotor(f.boolean("useMotor", false));
}

void fixedJoint(SceneObject& o, const FieldReader& f, BuildContext& ctx) {
    f.allowOnly({"type", "connectedBody", "anchor", "breakForce", "breakTorque", "enableCollision",
                 "enablePreprocessing"});
    auto& j = o.addComponent<FixedJoint>();
    readJoint(j, f, ctx);
    j.setEnablePreprocessing(f.boolean("enablePreprocessing", true));
}

} // namespace

void registerPhysicsComponents() {
    ComponentRegistry::add("RigidBody", rigidBody);
    ComponentRegistry::add("BoxCollider", boxCollider);
    ComponentRegistry::add("SphereCollider", sphereCollider);
    ComponentRegistry::add("CapsuleCollider", capsuleCollider);
    ComponentRegistry::add("PolygonCollider", polygonCollider);
    ComponentRegistry::add("HingeJoint", hingeJoint);
    ComponentRegistry::add("FixedJoint", fixedJoint);
}

} // namespace engine
