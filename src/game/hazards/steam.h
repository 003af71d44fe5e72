#pragma once

#include "engine/core/ref.h"
#include "game/round/prop.h"

#include <vector>

namespace engine {
class Collider;
}

namespace game {

// A vent whose plume blows everything inside its trigger volume along the vent's up axis. Slow
// motion weakens the blast with the clock, so a doll caught in slow motion drifts rather than
// shoots up.
class Steam : public Prop {
public:
    float windForce = 60.0f; // acceleration, units per second squared

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void fixedUpdate() override;

    // What is in the plume now.
    const std::vector<engine::Ref<engine::Collider>>& inside() const { return inside_; }

private:
    std::vector<engine::Ref<engine::Collider>> inside_;
};

} // namespace game
