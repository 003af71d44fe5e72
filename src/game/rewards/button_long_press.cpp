#include "game/rewards/button_long_press.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"

namespace game {

void ButtonLongPress::pointerDown(glm::vec2) {
    timePressStarted = engine::Time::time();
    isPointerDown = true;
    longPressTriggered = false;
}

void ButtonLongPress::pointerUp(glm::vec2, bool inside) {
    // Let go somewhere else (or the press was taken over by a drag): that is leaving the button.
    if (!inside) {
        pointerExit();
        return;
    }
    isPointerDown = false;
    longPressTriggered = true;
    onLongPressEnd.raise();
    send(endMessages);
}

void ButtonLongPress::pointerExit() { isPointerDown = false; }

void ButtonLongPress::update() {
    if (!isPointerDown || longPressTriggered) return;
    // The UI does not report leaving a button while it is held, so the hold looks for itself.
    const engine::Input* input = engine::Input::current();
    const engine::Widget* widget = object().getComponent<engine::Widget>();
    if (input && widget && !widget->containsScreenPoint(input->pointerPosition())) {
        pointerExit();
        return;
    }
    engine::Log::debug("按下了");
    onLongPressStart.raise();
    send(startMessages);
}

void ButtonLongPress::send(const std::vector<Message>& messages) {
    for (const Message& m : messages)
        if (engine::SceneObject* target = m.target.get()) target->sendMessage(m.operation);
}

} // namespace game
