#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/host/host_activity.h"

#include <functional>

namespace engine {
class Label;
}

namespace game {

// The desktop's stand-in for a rewarded video: a short break over the game that counts down on the
// real clock (a paused game does not stop it) and can be skipped. Only a break that ran to its end
// grants the reward.
class RewardBreak : public engine::Component {
public:
    engine::Ref<engine::Label> countdown;
    float seconds = engine::DesktopHost::kBreakSeconds;
    std::function<void(bool watched)> done;

    void start() override;
    void Skip();

    // Shows a break from content/ui/reward_break.json in the current scene; when that screen cannot
    // be built the video is simply not available (nothing is granted).
    static void present(const engine::Placement& placement, std::function<void(bool watched)> done);

private:
    engine::Task run();
    void finish(bool watched);
    bool finished_ = false;
};

} // namespace game
