/*
 * Turns pointer calls into flags, events and a visible look. The handlers set hovered_ and
 * pressed_, state() ranks them into one State, and applyLook turns that into tint, scale, alpha
 * and perhaps a sprite name. Hovering only sets a flag, and update() eases the look towards it
 * each time it runs; presses and setting changes apply at once.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

#include <cmath>

namespace engine {

namespace {
struct Look {
    float tint, scale, alpha;
};
// Hover lifts the button a little, a press sinks it; disabled is a grey wash.
constexpr Look kLooks[] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.05f, 1.0f}, {0.82f, 0.94f, 1.0f}, {0.8f, 1.0f, 0.5f}};
} // namespace

Widget* Button::widget() const { return object().getComponent<Widget>(); }

void Button::awake() {
    if (Widget* w = widget())
        w->setHitArea(hitArea_);
    else
        Log::warn("ui: the button on \"{}\" has no widget to press", object().name());
    applyLook(true);
}

void Button::onDisable() {
    hovered_ = false;
    pressed_ = false;
    // No onRelease is raised for a press dropped here, and a later pointerUp returns early.
    applyLook(true);
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    // hovered_ is kept, so a button enabled again under the pointer goes straight back to its
    // hover look.
    if (!on) pressed_ = false;
    applyLook(true);
}

void Button::setHitAreaEnabled(bool on) {
    hitArea_ = on;
    if (Widget* w = widget()) w->setHitArea(on);
}

Button::State Button::state() const {
    if (!interactable_) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Hover;
    return State::Normal;
}

void Button::setSprites(std::string normal, std::string hover, std::string pressed, std::string disabled) {
    sprites_[0] = std::move(normal);
    sprites_[1] = std::move(hover);
    sprites_[2] = std::move(pressed);
    sprites_[3] = std::move(disabled);
    applyLook(true);
}

void Button::addClickMessage(SceneObject& target, std::string operation) {
    messages_.push_back({Ref<SceneObject>(target), std::move(operation)});
}

void Button::pointerDown(glm::vec2) {
    if (!interactable_) return;
    pressed_ = true;
    applyLook(true);
    onPress.raise();
}

void Button::pointerUp(glm::vec2, bool inside) {
    if (!pressed_) return;
    pressed_ = false;
    hovered_ = inside;
    applyLook(false);
    onRelease.raise();
}

void Button::click(glm::vec2) {
    if (!interactable_) return;
    onClick.raise();
    // Loops over a copy, because an operation may add messages to this button and invalidate the
    // iterators. Targets that are gone are skipped.
    for (const Message& m : std::vector<Message>(messages_))
        if (SceneObject* t = m.target.get()) t->sendMessage(m.operation);
}

void Button::update() { applyLook(false); }

void Button::applyLook(bool instant) {
    const auto s = static_cast<int>(state());
    const Look target = kLooks[s];
    if (instant) {
        tint_ = target.tint;
        scale_ = target.scale;
        alpha_ = target.alpha;
    } else {
        // Eases towards the look over about a tenth of a second of real time.
        const float k = 1.0f - std::exp(-Time::unscaledDeltaTime() * 30.0f);
        tint_ += (target.tint - tint_) * k;
        scale_ += (target.scale - scale_) * k;
        alpha_ += (target.alpha - alpha_) * k;
    }
    if (Widget* w = widget()) w->setLook({tint_, tint_, tint_, alpha_}, scale_);
    // Without a normal name no sprite is swapped, even if other names are set.
    if (!sprites_[0].empty())
        if (auto* sp = object().getComponent<Sprite>()) {
            const std::string& name = sprites_[s].empty() ? sprites_[0] : sprites_[s];
            if (sp->spriteName() != name) sp->setSpriteName(name);
        }
}

} // namespace engine
