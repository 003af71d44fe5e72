/*
 * Links the launch button and Space to the power bar, and the bar to the round's state. Both
 * inputs go through press() and release(), which act only while the controller is in
 * PREGAME_READY. State changes arrive by subscription once connect() has found the controller.
 */
#include "game/round/launch_control.h"

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/round/game_controller.h"
#include "game/round/power_bar.h"

namespace game {

void LaunchControl::connect() {
    // The controller may be built after this control; it is then picked up on a later frame.
    if (gc_ || !GameController::instance) return;
    gc_ = GameController::instance;
    stateChanges_ = gc_->OnStateChange.subscribe([this](GAMESTATE s) { onState(s); });
    // The subscription reports later changes only, so the present state is applied by hand; a
    // round already in PREGAME_READY would otherwise leave the bar unprepared.
    onState(gc_->State());
}

void LaunchControl::start() {
    connect();
    if (engine::Button* b = launchButton.get()) {
        pressed_ = b->onPress.subscribe([this] { press(); });
        released_ = b->onRelease.subscribe([this] { release(); });
    }
}

void LaunchControl::onDestroy() {
    // The callbacks capture this, so they must not outlive the component.
    stateChanges_ = {};
    pressed_ = {};
    released_ = {};
}

void LaunchControl::onState(GAMESTATE s) {
    PowerBar* b = bar.get();
    if (!b) return;
    switch (s) {
    case GAMESTATE::PREGAME_READY: b->prepare(); break;
    case GAMESTATE::PREGAME_PROPS: b->propsplacing(); break;
    case GAMESTATE::SIMULATING: b->simulating(); break;
    // Until the end-of-round screen exists, the way to the next round is the reset button.
    case GAMESTATE::POSTGAME: b->ShowReset(); break;
    default: break;
    }
}

bool LaunchControl::canLaunch() const {
    const GameController* gc = gc_.get();
    return gc && gc->State() == GAMESTATE::PREGAME_READY;
}

void LaunchControl::press() {
    if (bar && canLaunch()) bar->dismountDown();
}

void LaunchControl::release() {
    // A release counts only if the bar is down, so letting go without an accepted press launches
    // nothing.
    if (bar && bar->down && canLaunch()) bar->dismountUp();
}

void LaunchControl::update() {
    connect();
    const engine::Input* in = engine::Input::current();
    if (!in) return;
    if (in->keyDown(engine::KeyCode::Space)) press();
    if (in->keyUp(engine::KeyCode::Space)) release();
}

// holdLaunch(2) presses now and releases after two seconds of game time, under the same state
// checks as a player's press.
void LaunchControl::holdLaunch(float seconds) {
    press();
    startSequence(holdFor(seconds));
}

engine::Task LaunchControl::holdFor(float seconds) {
    co_await engine::waitSeconds(seconds);
    release();
}

} // namespace game
