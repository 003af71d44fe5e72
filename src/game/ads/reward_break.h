#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/host/host_activity.h"

#include <functional>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The desktop's stand-in for a rewarded video: a break over the game that counts down on the real
// clock (a paused game does not stop it). After the first seconds it can be skipped, for nothing;
// only a break that ran to its end grants the reward. Its length is the host's, not the screen's.
class RewardBreak : public engine::Component {
public:
    engine::Ref<engine::Label> countdown;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Label> skipLabel;
    float seconds = engine::DesktopHost::kBreakSeconds;
    float skipAfter = engine::DesktopHost::kSkipAfterSeconds;
    std::function<void(bool watched)> done;

    void start() override;
    void onDestroy() override;
    // Ends the break unpaid; before `skipAfter` seconds it does nothing.
    void Skip();
    bool canSkip() const { return elapsed_ >= skipAfter; }

    // Shows a break from content/ui/reward_break.json in the current scene. False when that screen
    // cannot be built: the video is then simply not available (nothing is granted).
    static bool present(const engine::Placement& placement, std::function<void(bool watched)> done);

private:
    engine::Task run();
    void show();
    void finish(bool watched);
    float elapsed_ = 0.0f;
    bool finished_ = false;
};

} // namespace game
