#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// A bit per layer 0..31.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask layerBit(int layer) { return LayerMask{1} << (layer & 31); }

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other collider towards this one
    float separation = 0.0f; // negative while penetrating
};

// One contact as seen from one of its two colliders. The pointers are valid during the callback
// that receives it; keep a Ref to anything needed later.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;     // the other collider
    RigidBody* rigidbody = nullptr;   // the other collider's body, or null when it is static
    Collider* thisCollider = nullptr; // ours
    // Velocity of the other collider's body relative to ours at the first contact point, taken
    // before the solver resolved the step: the speed of the impact itself.
    glm::vec3 relativeVelocity{0.0f};
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contactPoints{};

    std::span<const ContactPoint> contacts() const {
        return {contactPoints.data(), static_cast<std::size_t>(contactCount)};
    }
    const ContactPoint& contact(int i) const { return contactPoints[static_cast<std::size_t>(i)]; }
    SceneObject& gameObject() const; // the other collider's object
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    RigidBody* rigidbody() const;
};

} // namespace engine
