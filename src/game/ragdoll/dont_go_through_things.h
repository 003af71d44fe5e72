#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collision.h"

#include <glm/glm.hpp>

namespace engine {
class Collider;
class RigidBody;
} // namespace engine

namespace game {

// Keeps a fast body from passing through thin ground between two physics steps: when it moved
// further than its own smallest half-size, the path it took is checked with a ray, and a body that
// crossed a surface is put back just short of it (or a trigger it flew through is told).
class DontGoThroughThings : public engine::Component {
public:
    engine::LayerMask layerMask = engine::kAllLayers;
    float skinWidth = 0.1f;
    float minimumExtent = 0.0f;
    float partialExtent = 0.0f;
    float sqrMinimumExtent = 0.0f;
    glm::vec3 previousPosition{0.0f};

    void start() override;
    void fixedUpdate() override;

private:
    engine::Ref<engine::RigidBody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
};

} // namespace game
