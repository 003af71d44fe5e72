#pragma once

#include "engine/core/component.h"

namespace game {

// A trigger volume that drops the game into a long, very slow motion the first time anything
// enters it. It works on the engine's clocks directly, outside the round's game-time manager.
class SlowTimeOnHit : public engine::Component {
public:
    bool slowing = false;

    void onTriggerEnter(engine::Collider& other) override;
    // The same, for tests and for volumes fed by something other than a trigger.
    void enter();

private:
    engine::Task slowSequence();
};

} // namespace game
