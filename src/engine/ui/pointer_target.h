#pragma once

#include <glm/glm.hpp>

namespace engine {

// What a UI component implements to hear the pointer. The UI system sends a press to the nearest
// target at or above the widget that caught it, a drag to the nearest one that wants drags (a
// scroll view around a button takes the drag over and the button's press is cancelled), the wheel
// to the nearest one that wants it. Positions are screen pixels.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;

    virtual bool wantsPress() const { return false; }
    virtual void pointerEnter() {}
    virtual void pointerExit() {}
    virtual void pointerDown(glm::vec2) {}
    // `inside`: released over the same target (a click follows); false when cancelled or moved off.
    virtual void pointerUp(glm::vec2, bool /*inside*/) {}
    virtual void click(glm::vec2) {}

    virtual bool wantsDrag() const { return false; }
    virtual void dragBegin(glm::vec2) {}
    virtual void dragMove(glm::vec2 /*deltaPx*/) {}
    virtual void dragEnd(glm::vec2) {}

    virtual bool wantsWheel() const { return false; }
    virtual void wheel(glm::vec2 /*steps*/) {}
};

} // namespace engine
