/*
 * Turns holding and releasing the launch button into a launch power, and switches between the
 * launch, ready and reset buttons as the round changes state. Messages from the buttons arrive
 * through the handlers registered in awake; a hold lets update sweep the fill, and a release
 * passes the fill to the round.
 */
#include "game/round/core/power_bar.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "engine/ui/filled_sprite.h"
#include "game/ads/open_ad.h"
#include "game/round/core/round_context.h"

#include <algorithm>

namespace game {

namespace {
void setShown(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

void PowerBar::awake() {
    // This can still be empty if the round has not registered yet, which is why the handlers below
    // fall back to RoundContext::instance.
    gc = RoundContext::instance;
    setValue(0.0f);
    down = false;
    prepare();
    registerMessage("dismountDown", [this] { dismountDown(); });
    registerMessage("dismountUp", [this] { dismountUp(); });
    registerMessage("resetDismount", [this] { resetDismount(); });
    registerMessage("readyDismount", [this] { readyDismount(); });
}

// The sprite's fill is the value when there is a sprite; value_ stands in for it in a scene
// without one.
float PowerBar::Value() const { return imageSprite ? imageSprite->fillAmount() : value_; }

void PowerBar::setValue(float v) {
    value_ = std::clamp(v, 0.0f, 1.0f);
    if (imageSprite) imageSprite->setFillAmount(value_);
}

void PowerBar::update() {
    if (!down) return;
    // At 1.8 bar lengths per second a sweep from empty to full takes about 0.56 seconds. The
    // direction starts at 0, so the first frame adds nothing, finds the bar empty and sets it to
    // 1.
    setValue(Value() + engine::Time::deltaTime() * static_cast<float>(side) * kSweepSpeed);
    const float fill = Value();
    // setValue has clamped any overshoot, so the ends are met exactly and the direction turns
    // there.
    if (fill >= 1.0f)
        side = -1;
    else if (fill <= 0.0f)
        side = 1;
}

void PowerBar::prepare() {
    setValue(0.0f);
    // A wait left from the last ride would show the reset button during the new setup.
    for (auto& h : showResets_) h.stop();
    showResets_.clear();
    setShown(dismount, true);
    setShown(reset, false);
    setShown(ready, false);
}

void PowerBar::propsplacing() {
    setShown(dismount, false);
    setShown(reset, false);
    setShown(ready, true);
}

void PowerBar::simulating() {
    setShown(dismount, false);
    setShown(ready, false);
    // Only prepare cancels a pending reset button: a pause and resume does not restart the wait.
    showResets_.push_back(startSequence(showResetLater()));
}

engine::Task PowerBar::showResetLater() {
    co_await engine::waitSeconds(kResetDelay);
    ShowReset();
}

void PowerBar::ShowReset() { setShown(reset, true); }

void PowerBar::dismountDown() { down = true; }

void PowerBar::dismountUp() {
    engine::Log::info("Up");
    OpenAD::Instance().YSAD("dismountUpAD");
    // The sweep stops before the launch, and the fill stays where the player let go.
    down = false;
    if (RoundContext* g = gc ? gc.get() : RoundContext::instance.get()) g->startSimulate(Value());
}

void PowerBar::resetDismount() {
    if (RoundContext* g = gc ? gc.get() : RoundContext::instance.get()) g->resetSimulate();
}

void PowerBar::readyDismount() {
    if (RoundContext* g = gc ? gc.get() : RoundContext::instance.get()) g->readySimulate();
}

} // namespace game
