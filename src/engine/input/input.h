#pragma once

#include "engine/input/input_event.h"

#include <array>
#include <vector>

namespace engine {

// Keys and pointer in frame order. Each frame the app calls beginFrame(), then feed() for every
// event of the frame, then lets the UI look at them first (UiSystem::processInput); everything
// after that reads the frame's state.
//
// The UI takes the pointer before the world does: a press that lands on a widget is claimed, and
// from then until its release the world* queries read as if nothing happened, so a click on a
// button never also throws the doll. The raw queries still see everything.
class Input {
public:
    // The input of the running game; components read it through here. Tests install their own.
    static Input* current();
    static void setCurrent(Input* input);

    // Clears what happened last frame (presses, releases, wheel, the frame's events).
    void beginFrame();
    void feed(const InputEvent& event);
    const std::vector<InputEvent>& frameEvents() const { return events_; }

    // Keyboard: went down this frame / is down / went up this frame.
    bool keyDown(KeyCode key) const { return flag(key, keysDown_); }
    bool keyHeld(KeyCode key) const { return flag(key, keysHeld_); }
    bool keyUp(KeyCode key) const { return flag(key, keysUp_); }
    bool anyKeyDown() const;
    bool anyKeyUp() const;
    // The UI took this frame's press of `key` (Enter on a focused button): later readers see no
    // press, so one press never does two things.
    void consumeKeyDown(KeyCode key);

    // Pointer (the left mouse button).
    glm::vec2 pointerPosition() const { return pointer_; }
    bool pointerPressed() const { return buttonPressed(MouseButton::Left); }
    bool pointerHeld() const { return buttonHeld(MouseButton::Left); }
    bool pointerReleased() const { return buttonReleased(MouseButton::Left); }
    // Where the current (or last) press started, and how far the pointer moved this frame.
    glm::vec2 pressPosition() const { return pressPosition_; }
    glm::vec2 pointerDelta() const { return pointer_ - framePointerStart_; }
    // Held and moved more than kDragThreshold pixels from where it was pressed.
    bool dragging() const { return dragging_; }
    static constexpr float kDragThreshold = 8.0f;

    bool buttonPressed(MouseButton b) const { return pressed_[index(b)]; }
    bool buttonHeld(MouseButton b) const { return held_[index(b)]; }
    bool buttonReleased(MouseButton b) const { return released_[index(b)]; }

    // Wheel steps this frame, +y scrolls up.
    glm::vec2 wheel() const { return wheel_; }

    // The screen position of the last pointer event the UI handled (a press, release or click).
    glm::vec2 lastUiEventPosition() const { return lastUiEvent_; }
    void setLastUiEventPosition(glm::vec2 p) { lastUiEvent_ = p; }

    // Set by the UI. The claim of a press lasts until that press is released (the release frame
    // included); pointerOverUi is whether a widget that catches the pointer is under it now.
    void claimPointer();
    bool pointerClaimedByUi() const { return pointerClaimed_; }
    void claimWheel() { wheelClaimed_ = true; }
    void setPointerOverUi(bool over) { pointerOverUi_ = over; }
    bool pointerOverUi() const { return pointerOverUi_; }

    // What the world may react to: the pointer unless the UI has it.
    bool worldPointerPressed() const { return pointerPressed() && !pointerClaimed_; }
    bool worldPointerHeld() const { return pointerHeld() && !pointerClaimed_; }
    bool worldPointerReleased() const { return pointerReleased() && !pointerClaimed_; }
    glm::vec2 worldWheel() const { return wheelClaimed_ ? glm::vec2(0.0f) : wheel_; }

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(MouseButton::Count);
    static std::size_t index(MouseButton b) { return static_cast<std::size_t>(b); }
    static bool flag(KeyCode key, const std::array<bool, kKeys>& a) {
        const auto i = static_cast<std::size_t>(key);
        return i < kKeys && key != KeyCode::Unknown && a[i];
    }
    void releaseEverything();

    std::vector<InputEvent> events_;
    std::array<bool, kKeys> keysDown_{}, keysHeld_{}, keysUp_{};
    std::array<bool, kButtons> pressed_{}, held_{}, released_{};
    glm::vec2 pointer_{-1.0f};
    glm::vec2 framePointerStart_{-1.0f};
    glm::vec2 pressPosition_{-1.0f};
    glm::vec2 wheel_{0.0f};
    glm::vec2 lastUiEvent_{-1.0f};
    bool dragging_ = false;
    bool pointerClaimed_ = false;
    bool releaseEndsClaim_ = false;
    bool wheelClaimed_ = false;
    bool pointerOverUi_ = false;
};

} // namespace engine
