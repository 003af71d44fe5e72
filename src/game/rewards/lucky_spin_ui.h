#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/rewards/lucky_spin.h"

#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace game {

// The lucky wheel's screen in the menu: a spin from the stock or the free spin decides its prize at
// once, the wheel's turn shows it, and the prize panel pays it when the wheel stops.
class LuckySpinUI : public engine::Component {
public:
    engine::Ref<engine::SceneObject> PanelSpin, Wheel, panelPrize, groupItem, groupCoin;
    // Shown when 10 spins cost more than the balance and the menu has no not-enough-coins panel.
    engine::Ref<engine::SceneObject> notEnough;
    engine::Ref<engine::Label> lbSpinleft, lbNumCoin, lbName, lbTime;
    // The free-spin button's face: grey while the count runs, green once it is ready.
    engine::Ref<engine::Sprite> sprButton;

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    void ShowPanel();
    void HidePanel();
    void HidePanelPrize();
    void SpinNormal();
    void FreeSpinNow();
    void Purchase1Spins();
    void Purchase10Spins1();
    void Purchase10Spins();

    bool spinning() const { return motion_.spinning(); }
    const std::vector<WheelSlot>& slots() const { return wheel_; }

private:
    void StartSpin();
    void TakePrize(int slot);
    void refreshSpinLeft();

    std::vector<WheelSlot> wheel_;
    WheelMotion motion_;
    FreeSpinCountdown countdown_;
    int chosen_ = -1;
    double lastTimeFreeSpin_ = 0.0;
    double sinceRefresh_ = 0.0;
};

} // namespace game
