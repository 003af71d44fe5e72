#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderState;
}

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
};

// A collision shape on a scene object. It belongs to the nearest enabled RigidBody on its object or
// above it; without one it is static. The shape follows the object's scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Combined between two colliders by averaging.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // Offset of the shape in the object's local space.
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);

    // The body this collider moves with: its own object's, else the nearest above, else null.
    RigidBody* attachedRigidbody() const;
    // World-space box around the shape as the object stands now.
    Bounds bounds() const;

    std::uint32_t id() const { return id_; }

    void onEnable() override;
    void onDisable() override;

protected:
    // Called by subclasses when their dimensions change.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    // Bullet shape in the object's frame scaled by `scale`, centred on the origin (centre applied by
    // the caller).
    virtual std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const = 0;
    // Points (object-local, before the centre offset) whose box contains the shape; for bounds().
    virtual void hullPoints(std::vector<glm::vec3>& out) const = 0;
    virtual float volume(glm::vec3 scale) const = 0;

    bool trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    glm::vec3 center_{0.0f};
    std::uint32_t id_ = 0;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::ColliderState> state_;
    RigidBody* owner_ = nullptr; // the body whose shape holds this collider, while it does
    bool dirty_ = false;
    bool inWorld_ = false;
    // For static colliders moved by game code.
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s);

private:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
    void hullPoints(std::vector<glm::vec3>& out) const override;
    float volume(glm::vec3 scale) const override;
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
    void hullPoints(std::vector<glm::vec3>& out) const override;
    float volume(glm::vec3 scale) const override;
    float radius_ = 0.5f;
};

// Height is the whole length, caps included; direction 0, 1 or 2 is the local axis it lies along.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
    void hullPoints(std::vector<glm::vec3>& out) const override;
    float volume(glm::vec3 scale) const override;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A convex polygon in the local x/y plane, extruded `depth` along z (centred). Points that are not
// convex are wrapped by their hull.
class PolygonCollider : public Collider {
public:
    const std::vector<glm::vec2>& points() const { return points_; }
    // At least three points; fewer leave the previous shape and log an error.
    void setPoints(std::vector<glm::vec2> points);
    float depth() const { return depth_; }
    void setDepth(float d);

private:
    std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale) const override;
    void hullPoints(std::vector<glm::vec3>& out) const override;
    float volume(glm::vec3 scale) const override;
    std::vector<glm::vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    float depth_ = 1.0f;
};

} // namespace engine
