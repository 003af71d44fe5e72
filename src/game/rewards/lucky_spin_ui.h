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
    // The item prize's picture ("kit2"), shown at its own size.
    engine::Ref<engine::Sprite> sprIcon;
    // One highlight per slot, in slot order: the winning one lights up when the prize is paid.
    std::vector<engine::Ref<engine::SceneObject>> anhSang;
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
    // Asks the host for the rewarded break that pays 10 spins (one of the breaks that share a wait).
    void WatchVideoFreeSpin();

    bool spinning() const { return motion_.spinning(); }
    const std::vector<WheelSlot>& slots() const { return wheel_; }

private:
    void StartSpin();
    void TakePrize(int slot);
    void refreshSpinLeft();
    void highlight(int slot);

    std::vector<WheelSlot> wheel_;
    WheelMotion motion_;
    FreeSpinCountdown countdown_;
    int chosen_ = -1;
    double lastTimeFreeSpin_ = 0.0;
    double sinceRefresh_ = 0.0;
};

} // namespace game
