/*
 * Builds the Bullet shapes of box, sphere, capsule and polygon colliders and tells the physics
 * world when they change. Enabling registers a collider with the scene's PhysicsWorld, and
 * disabling or destroying it takes it out again. The setters here store their value and call
 * shapeChanged(), which marks the collider dirty instead of rebuilding anything on the spot. Each
 * kind supplies makeShape() and volume() with the scale applied, and hullPoints() unscaled around
 * its own origin, which bounds() shifts by the centre and carries into world space.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Floor for half extents and radii, so a scale of zero still yields a shape with some thickness.
constexpr float kMinExtent = 1e-3f;
constexpr float kHullMargin = 0.02f;

// NaN fails the comparison and infinity fails isfinite(), so both are refused along with zero and
// negatives.
bool positive(float v) { return v > 0.0f && std::isfinite(v); }
} // namespace

Collider::Collider() {
    // Creation order: the order queries and contact pairs are reported in.
    static std::uint32_t next = 1;
    // A plain counter without locking, so colliders have to be created on one thread.
    id_ = next++;
}
Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onEnable() { scene().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    // Outside the world the new value is merely stored; makeShape() reads the fields whenever it
    // is called, so nothing is lost.
    if (world_ && inWorld_) world_->markColliderDirty(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setFriction(float f) {
    // Negative values become 0 and there is no upper limit. With 0.0f as the first argument, NaN
    // ends up as 0 too.
    friction_ = std::max(0.0f, f);
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::setCenter(glm::vec3 c) {
    center_ = c;
    shapeChanged();
}

RigidBody* Collider::attachedRigidbody() const {
    // Without a recorded owner, the search climbs from this object to the root and takes the
    // nearest active body. Disabled bodies are passed over, and null means no body carries this
    // collider.
    if (owner_) return owner_;
    for (const SceneObject* o = &object(); o; o = o->parentObject())
        for (RigidBody* b : o->getComponents<RigidBody>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

Bounds Collider::bounds() const {
    std::vector<glm::vec3> pts;
    hullPoints(pts);
    const glm::mat4 m = transform().localToWorldMatrix();
    // Starts inside out, so the first point sets both corners.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : pts) {
        const glm::vec3 w = glm::vec3(m * glm::vec4(p + center_, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // A collider without points, such as an empty polygon, gets a zero-sized box at its object
    // instead of the inside-out start values.
    if (pts.empty()) lo = hi = transform().position();
    // Centre and half extents: corners (0, 0, 0) and (4, 2, 2) give (2, 1, 1) for both.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// ---- box ------------------------------------------------------------------------------------------

void BoxCollider::setSize(glm::vec3 s) {
    // A refused size leaves the old one in place and marks nothing dirty; the other shape setters
    // do the same.
    if (!positive(s.x) || !positive(s.y) || !positive(s.z)) {
        Log::error("physics: box size on '{}' must be positive", object().name());
        return;
    }
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(glm::vec3 scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3.
    const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(kMinExtent));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Bullet's box keeps its margin inside; a small margin keeps thin boxes honest.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

void BoxCollider::hullPoints(std::vector<glm::vec3>& out) const {
    const glm::vec3 h = size_ * 0.5f;
    // The three low bits of i choose the signs of x, y and z; i = 5 gives (+, -, +).
    for (int i = 0; i < 8; ++i)
        out.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
}

float BoxCollider::volume(glm::vec3 scale) const {
    const glm::vec3 s = size_ * scale;
    return s.x * s.y * s.z;
}

// ---- sphere ---------------------------------------------------------------------------------------

void SphereCollider::setRadius(float r) {
    if (!positive(r)) {
        Log::error("physics: sphere radius on '{}' must be positive", object().name());
        return;
    }
    radius_ = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(glm::vec3 scale) const {
    // A sphere shape has a single radius, so the largest axis decides: radius 0.5 at scale (1, 2,
    // 1) becomes 1. volume() follows the same rule.
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(radius_ * s, kMinExtent));
}

void SphereCollider::hullPoints(std::vector<glm::vec3>& out) const {
    // Corners of the cube around the ball, so bounds() widens when the object turns although the
    // ball itself would not.
    for (int i = 0; i < 8; ++i)
        out.emplace_back((i & 1) ? radius_ : -radius_, (i & 2) ? radius_ : -radius_,
                         (i & 4) ? radius_ : -radius_);
}

float SphereCollider::volume(glm::vec3 scale) const {
    const float r = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
}

// ---- capsule --------------------------------------------------------------------------------------

void CapsuleCollider::setRadius(float r) {
    if (!positive(r)) {
        Log::error("physics: capsule radius on '{}' must be positive", object().name());
        return;
    }
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!positive(h)) {
        Log::error("physics: capsule height on '{}' must be positive", object().name());
        return;
    }
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::error("physics: capsule direction on '{}' must be 0, 1 or 2", object().name());
        return;
    }
    direction_ = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(glm::vec3 scale) const {
    const int a = direction_;
    const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float r = std::max(radius_ * across, kMinExtent);
    // height_ includes both round caps, while Bullet wants only the straight part: height 2 with
    // radius 0.5 leaves 1. A height below the diameter leaves 0, which is a ball.
    const float cylinder = std::max(height_ * scale[a] - 2.0f * r, 0.0f);
    switch (a) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

void CapsuleCollider::hullPoints(std::vector<glm::vec3>& out) const {
    glm::vec3 h(radius_);
    // Never less than the radius, matching the ball that makeShape() falls back to.
    h[direction_] = std::max(height_ * 0.5f, radius_);
    for (int i = 0; i < 8; ++i)
        out.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
}

float CapsuleCollider::volume(glm::vec3 scale) const {
    const int a = direction_;
    const float r = radius_ * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float cylinder = std::max(height_ * scale[a] - 2.0f * r, 0.0f);
    // Cylinder plus two half balls, with the common factor taken out: radius 0.5 and straight part
    // 1 give about 1.31.
    return std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
}

// ---- polygon --------------------------------------------------------------------------------------

void PolygonCollider::setPoints(std::vector<glm::vec2> points) {
    bool ok = points.size() >= 3;
    // One bad point rejects the whole outline, and the previous points stay.
    for (const glm::vec2& p : points) ok = ok && std::isfinite(p.x) && std::isfinite(p.y);
    if (!ok) {
        Log::error("physics: polygon on '{}' needs at least three finite points", object().name());
        return;
    }
    points_ = std::move(points);
    shapeChanged();
}

void PolygonCollider::setDepth(float d) {
    if (!positive(d)) {
        Log::error("physics: polygon depth on '{}' must be positive", object().name());
        return;
    }
    depth_ = d;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> PolygonCollider::makeShape(glm::vec3 scale) const {
    auto hull = std::make_unique<btConvexHullShape>();
    const float z = std::max(depth_ * scale.z * 0.5f, kMinExtent);
    for (const glm::vec2& p : points_) {
        // Each outline point goes in twice, at the back and front face. Passing false puts off the
        // bounding box update, so recalcLocalAabb() must follow the loop.
        hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, -z), false);
        hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, z), false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}

void PolygonCollider::hullPoints(std::vector<glm::vec3>& out) const {
    for (const glm::vec2& p : points_) {
        out.emplace_back(p.x, p.y, -depth_ * 0.5f);
        out.emplace_back(p.x, p.y, depth_ * 0.5f);
    }
}

float PolygonCollider::volume(glm::vec3 scale) const {
    // Shoelace area of the outline as given (its hull for a non-convex outline is a little larger).
    float area = 0.0f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const glm::vec2 a = points_[i] * glm::vec2(scale);
        // The modulo joins the last point to the first, closing the outline.
        const glm::vec2 b = points_[(i + 1) % points_.size()] * glm::vec2(scale);
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is negative for a clockwise outline, hence abs(). It is also twice the area: a unit
    // square sums to 2, and the half makes it 1.
    return std::abs(area) * 0.5f * depth_ * scale.z;
}

} // namespace engine
