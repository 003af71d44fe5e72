#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class RigidBody;
struct Collision;
} // namespace engine

namespace game {

// A body that springs off the ground every time it lands, as high each time.
class Bouncy : public engine::Component {
public:
    float force = 20.0f;
    engine::Ref<engine::RigidBody> rigidbody;

    void awake() override;
    void onCollisionEnter(const engine::Collision& c) override;
};

} // namespace game
