#pragma once

#include "engine/core/ref.h"
#include "game/round/level_hazard.h"
#include "game/round/prop.h"

namespace engine {
class RigidBody;
class TweenPosition;
struct Collision;
} // namespace engine

namespace game {

// A spring-loaded glove on a prop: the first doll part to touch it is punched away, once, and the
// glove stays out until the level reset pulls it back and re-arms it.
class Boxing : public Prop, public LevelHazard {
public:
    float punchForce = 40.0f;
    // Shoots the glove out; reset to its start it is the glove drawn back.
    engine::Ref<engine::TweenPosition> glove;
    bool canActive = true;
    engine::Ref<engine::RigidBody> savedRB;

    void onCollisionEnter(const engine::Collision& c) override;

    // The punch itself, a moment after the touch so that it lands with the glove.
    void addForce();
    // Glove back, armed again.
    void ResetBoxing();
    void resetHazard() override { ResetBoxing(); }

    // How long after the touch the punch lands.
    static constexpr float kPunchDelay = 0.03f;
};

} // namespace game
