#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Label;
class Sprite;
class Widget;
} // namespace engine

namespace game {

class GameAchievement;

// One entry of the achievements panel: the description, the reward, a progress bar and the button
// that collects the reward once the threshold is reached.
class AchievementItem : public engine::Component {
public:
    // The width of the progress bar when the threshold is reached.
    static constexpr float kProgressWidth = 384.0f;

    int id = 0; // the achieID shown
    engine::Ref<engine::Label> lbDesc;
    engine::Ref<engine::Label> lbButton;
    engine::Ref<engine::Label> lbPrize;
    engine::Ref<engine::Sprite> sprIcon;
    engine::Ref<engine::Button> buttonCol; // enabled only while the reward can be collected
    engine::Ref<engine::Widget> prog;      // the progress bar, sized by the progress
    engine::Ref<engine::Sprite> achiButton;

    void awake() override;

    // Shows one achievement as stored now.
    void SetItem(const GameAchievement& gAchie);
    // The button's action: collects the reward of every achievement with this id.
    void TakePrize();

    // round-half-even(384 × clamp(progress ÷ threshold, 0, 1)).
    static int progressWidth(long long progress, int threshold);
};

} // namespace game
