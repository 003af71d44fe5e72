#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

// The keys the game and its debug tools use; anything else arrives as Unknown. The set matches
// the window's key list one for one (see ui/window_input.h); the pad buttons come from game
// controllers, as key events of their own.
enum class KeyCode : std::uint8_t {
    Unknown,
    Escape,
    Enter,
    Space,
    Backspace,
    Tab,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,
    Control,
    Alt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    // A game controller's buttons, in the layout of the common pad (A bottom, B right, X left, Y top).
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    Count,
};

// "A", "Space", "F5"; "Unknown" for anything out of range.
std::string_view keyName(KeyCode key);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

// One thing that happened at the keyboard or the pointer, in screen pixels (y down). The left mouse
// button (or a touch) is "the pointer"; the game is fully playable with it alone.
struct InputEvent {
    enum class Type : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMove, Wheel, FocusLost };

    Type type = Type::PointerMove;
    KeyCode key = KeyCode::Unknown;
    bool repeat = false; // key auto-repeat: not a new press
    MouseButton button = MouseButton::Left;
    glm::vec2 position{0.0f}; // pointer position for pointer events
    glm::vec2 wheel{0.0f};    // wheel steps, +y away from the player (scroll up)

    static InputEvent keyDown(KeyCode k, bool repeat = false) {
        return {Type::KeyDown, k, repeat, {}, {}, {}};
    }
    static InputEvent keyUp(KeyCode k) { return {Type::KeyUp, k, false, {}, {}, {}}; }
    static InputEvent pointerDown(glm::vec2 p, MouseButton b = MouseButton::Left) {
        return {Type::ButtonDown, KeyCode::Unknown, false, b, p, {}};
    }
    static InputEvent pointerUp(glm::vec2 p, MouseButton b = MouseButton::Left) {
        return {Type::ButtonUp, KeyCode::Unknown, false, b, p, {}};
    }
    static InputEvent pointerMove(glm::vec2 p) {
        return {Type::PointerMove, KeyCode::Unknown, false, {}, p, {}};
    }
    static InputEvent wheelAt(glm::vec2 p, glm::vec2 steps) {
        return {Type::Wheel, KeyCode::Unknown, false, {}, p, steps};
    }
    static InputEvent focusLost() { return {Type::FocusLost, KeyCode::Unknown, false, {}, {}, {}}; }
};

} // namespace engine
