#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace engine {
class FilledSprite;
}

namespace game {

class RoundContext;

// The launch control: while the launch button is held a fill sweeps between empty and full; the
// fill at the release is the launch power. It also shows the reset button a while into the ride
// and the ready button while props are placed.
class PowerBar : public engine::Component {
public:
    engine::Ref<engine::FilledSprite> imageSprite;
    bool down = false;
    int side = 0;
    engine::Ref<engine::SceneObject> dismount;
    engine::Ref<engine::SceneObject> reset;
    engine::Ref<engine::SceneObject> ready;
    engine::Ref<RoundContext> gc;

    static constexpr float kSweepSpeed = 1.8f;  // bar lengths per game second
    static constexpr float kResetDelay = 10.0f; // game seconds into the ride

    float Value() const;
    void setValue(float v);

    // The three display modes, switched on every change of the round's state.
    void prepare();
    void propsplacing();
    void simulating();
    void ShowReset();

    void dismountDown();
    void dismountUp();
    void resetDismount();
    void readyDismount();

    void awake() override;
    void update() override;

private:
    engine::Task showResetLater();
    std::vector<engine::SequenceHandle> showResets_;
    float value_ = 0.0f;
};

} // namespace game
