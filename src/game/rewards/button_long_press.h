#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_target.h"

#include <string>
#include <vector>

namespace game {

// A hold-to-act button: while it is held it raises onLongPressStart on every frame, from the first
// frame after the press; letting go over it raises onLongPressEnd once. Dragging off it stops the
// start events without an end event. Content binds either event to named operations of scene
// objects, as a button's click is bound.
class ButtonLongPress : public engine::Component, public engine::PointerTarget {
public:
    bool isPointerDown = false;
    bool longPressTriggered = false;
    float timePressStarted = 0.0f; // scaled game time of the last press
    engine::Event<> onLongPressStart;
    engine::Event<> onLongPressEnd;

    struct Message {
        engine::Ref<engine::SceneObject> target;
        std::string operation;
    };
    std::vector<Message> startMessages, endMessages;

    void update() override;

    bool wantsPress() const override { return true; }
    void pointerDown(glm::vec2) override;
    void pointerUp(glm::vec2, bool inside) override;
    void pointerExit() override;

private:
    static void send(const std::vector<Message>& messages);
};

} // namespace game
