#pragma once

#include "engine/core/ref.h"
#include "game/ragdoll/kit.h"

namespace engine {
class SceneObject;
}

namespace game {

// A fan on a pole strapped to the doll: each use spins it up and lifts the doll for a while. The
// spinning fan is shown only while it lifts.
class PinWheel : public Kit {
public:
    engine::Ref<engine::SceneObject> fan;
    float launchDuration = 1.5f; // game seconds of lift
    float launchForce = 600.0f;

    void awake() override;
    int useKit() override;

    bool lifting() const { return lifting_.running(); }

private:
    engine::Task lift();

    engine::SequenceHandle lifting_;
};

} // namespace game
