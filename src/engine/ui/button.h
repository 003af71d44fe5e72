#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_target.h"

#include <string>
#include <vector>

namespace engine {

class Widget;
class SceneObject;

// Makes the widget on its object pressable: press, release and click events, hover and pressed
// looks, and a hit area that can be turned off (then presses fall through to whatever lies under
// it). A button that is not interactable still catches the pointer but does nothing and looks
// greyed. A click can also send named operations to scene objects, which is how screens described
// in content are wired to the components that own the actions.
class Button : public Component, public PointerTarget {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    Event<> onPress;
    Event<> onRelease;
    Event<> onClick;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool hitAreaEnabled() const { return hitArea_; }
    void setHitAreaEnabled(bool on);
    State state() const;

    // Sprite names for the looks; empty keeps the sprite as it is (the look is then a tint).
    void setSprites(std::string normal, std::string hover, std::string pressed, std::string disabled);
    // Sends `operation` to `target` on every click.
    void addClickMessage(SceneObject& target, std::string operation);

    void awake() override;
    void onDisable() override;
    void update() override;

    bool wantsPress() const override { return true; }
    void pointerEnter() override { hovered_ = true; }
    void pointerExit() override { hovered_ = false; }
    void pointerDown(glm::vec2) override;
    void pointerUp(glm::vec2, bool inside) override;
    void click(glm::vec2) override;

private:
    Widget* widget() const;
    void applyLook(bool instant);

    bool interactable_ = true;
    bool hitArea_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    std::string sprites_[4];
    float tint_ = 1.0f, scale_ = 1.0f, alpha_ = 1.0f;
    struct Message {
        Ref<SceneObject> target;
        std::string operation;
    };
    std::vector<Message> messages_;
};

} // namespace engine
