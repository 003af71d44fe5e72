#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// A button that asks for a rewarded video (its click is wired in content as usual). While the host
// has no video of that placement to give, the button is greyed and shows the wait ("videowait",
// minutes and seconds); otherwise it shows its own pack text.
class RewardVideoButton : public engine::Component {
public:
    std::string placement;
    engine::Ref<engine::Label> label;
    std::string key = "watch";

    void onEnable() override;
    void update() override;

private:
    void refresh();
    long long shownWait_ = -1;
    double nextCheck_ = 0.0;
};

} // namespace game
