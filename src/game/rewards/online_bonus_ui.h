#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace game {

// The menu's online bonus button: a countdown while the interval runs, then the bonus to take;
// pressing it then pays the bonus and starts the next interval.
class OnlineBonusUI : public engine::Component {
public:
    engine::Ref<engine::Label> lbTime;
    engine::Ref<engine::Sprite> sprButton;

    void awake() override;
    void update() override;
    void Collect();

private:
    long long shown_ = -1;
};

} // namespace game
