#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "game/ragdoll/kit.h"

namespace engine {
class SceneObject;
}

namespace game {

// A rocket strapped to the doll. Used, it fires while still fastened, carrying the doll up for
// `launchDuration` seconds, then lets go and blows up. It makes no sound of its own: the roar is
// the trail and the blast is the burst.
class Missile : public Kit {
public:
    // The flame and smoke behind the nozzle; hidden until the launch.
    engine::Ref<engine::SceneObject> trailRenderer;
    float launchDuration = 1.5f;
    float launchForce = 1200.0f;
    float blowForce = 10.0f;
    float blowRadius = 5.0f;
    float shakeDuration = 0.5f;

    void awake() override;
    // Spends a use and starts a launch; a use during a launch starts a second thrust beside it.
    int useKit() override;

    bool launching() const { return launches_ > 0; }
    bool blownUp() const { return blown_; }

private:
    engine::Task coroLaunch();
    void BlowUp();

    int launches_ = 0;
    bool blown_ = false;
};

} // namespace game
