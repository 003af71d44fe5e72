/*
 * Turns the window's events into input events, one frame at a time. feedWindowEvents opens the
 * input frame, passes the polled events through toInputEvent in order and feeds on what comes
 * back; an event with no input meaning comes back as nullopt and is dropped. translate and button
 * hold the mappings for keys and mouse buttons, with a default for values they do not list.
 * Nothing is stored here: the pointer position that wheel events need is read from Input.
 */
#include "engine/ui/window_input.h"

#include "engine/input/input.h"
#include "engine/render/window.h"

namespace engine {

namespace {

// Name by name, so a reordering of either list cannot map one key onto another.
KeyCode translate(Key k) {
    switch (k) {
    case Key::Escape: return KeyCode::Escape;
    case Key::Enter: return KeyCode::Enter;
    case Key::Space: return KeyCode::Space;
    case Key::Backspace: return KeyCode::Backspace;
    case Key::Tab: return KeyCode::Tab;
    case Key::Delete: return KeyCode::Delete;
    case Key::Left: return KeyCode::Left;
    case Key::Right: return KeyCode::Right;
    case Key::Up: return KeyCode::Up;
    case Key::Down: return KeyCode::Down;
    case Key::Home: return KeyCode::Home;
    case Key::End: return KeyCode::End;
    case Key::PageUp: return KeyCode::PageUp;
    case Key::PageDown: return KeyCode::PageDown;
    case Key::Shift: return KeyCode::Shift;
    case Key::Control: return KeyCode::Control;
    case Key::Alt: return KeyCode::Alt;
    case Key::F1: return KeyCode::F1;
    case Key::F2: return KeyCode::F2;
    case Key::F3: return KeyCode::F3;
    case Key::F4: return KeyCode::F4;
    case Key::F5: return KeyCode::F5;
    case Key::F6: return KeyCode::F6;
    case Key::F7: return KeyCode::F7;
    case Key::F8: return KeyCode::F8;
    case Key::F9: return KeyCode::F9;
    case Key::F10: return KeyCode::F10;
    case Key::F11: return KeyCode::F11;
    case Key::F12: return KeyCode::F12;
    case Key::A: return KeyCode::A;
    case Key::B: return KeyCode::B;
    case Key::C: return KeyCode::C;
    case Key::D: return KeyCode::D;
    case Key::E: return KeyCode::E;
    case Key::F: return KeyCode::F;
    case Key::G: return KeyCode::G;
    case Key::H: return KeyCode::H;
    case Key::I: return KeyCode::I;
    case Key::J: return KeyCode::J;
    case Key::K: return KeyCode::K;
    case Key::L: return KeyCode::L;
    case Key::M: return KeyCode::M;
    case Key::N: return KeyCode::N;
    case Key::O: return KeyCode::O;
    case Key::P: return KeyCode::P;
    case Key::Q: return KeyCode::Q;
    case Key::R: return KeyCode::R;
    case Key::S: return KeyCode::S;
    case Key::T: return KeyCode::T;
    case Key::U: return KeyCode::U;
    case Key::V: return KeyCode::V;
    case Key::W: return KeyCode::W;
    case Key::X: return KeyCode::X;
    case Key::Y: return KeyCode::Y;
    case Key::Z: return KeyCode::Z;
    case Key::Digit0: return KeyCode::Digit0;
    case Key::Digit1: return KeyCode::Digit1;
    case Key::Digit2: return KeyCode::Digit2;
    case Key::Digit3: return KeyCode::Digit3;
    case Key::Digit4: return KeyCode::Digit4;
    case Key::Digit5: return KeyCode::Digit5;
    case Key::Digit6: return KeyCode::Digit6;
    case Key::Digit7: return KeyCode::Digit7;
    case Key::Digit8: return KeyCode::Digit8;
    case Key::Digit9: return KeyCode::Digit9;
    case Key::PadA: return KeyCode::PadA;
    case Key::PadB: return KeyCode::PadB;
    case Key::PadX: return KeyCode::PadX;
    case Key::PadY: return KeyCode::PadY;
    case Key::PadBack: return KeyCode::PadBack;
    case Key::PadStart: return KeyCode::PadStart;
    case Key::PadLeftShoulder: return KeyCode::PadLeftShoulder;
    case Key::PadRightShoulder: return KeyCode::PadRightShoulder;
    case Key::PadUp: return KeyCode::PadUp;
    case Key::PadDown: return KeyCode::PadDown;
    case Key::PadLeft: return KeyCode::PadLeft;
    case Key::PadRight: return KeyCode::PadRight;
    // A key added to Key falls through to here without a compiler warning until it gets its own
    // case, and toInputEvent then drops its presses and releases.
    default: return KeyCode::Unknown;
    }
}

// Button numbers start at 1 and the middle button comes second, so 2 is Middle and 3 is Right.
// Other numbers, such as 0 or 4, give nullopt and the press is ignored.
std::optional<MouseButton> button(int b) {
    switch (b) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return std::nullopt;
    }
}

} // namespace

// The cast checks no range; a number that matches no listed key comes back as Unknown.
KeyCode toKeyCode(int windowKey) { return translate(static_cast<Key>(windowKey)); }

std::optional<InputEvent> toInputEvent(const WindowEvent& e, glm::vec2 pointer) {
    using T = WindowEvent::Type;
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: {
        const KeyCode k = translate(e.key);
        // Tested for press and release alike, so an unmapped key never leaves half a pair in the
        // input.
        if (k == KeyCode::Unknown) return std::nullopt;
        // The repeat flag travels with the press, which lets a held key's repeats be told from its
        // first press; a release has none.
        return e.type == T::KeyDown ? InputEvent::keyDown(k, e.repeat) : InputEvent::keyUp(k);
    }
    case T::PointerDown:
    case T::PointerUp: {
        const auto b = button(e.button);
        if (!b) return std::nullopt;
        return e.type == T::PointerDown ? InputEvent::pointerDown(e.position, *b)
                                        : InputEvent::pointerUp(e.position, *b);
    }
    case T::PointerMove: return InputEvent::pointerMove(e.position);
    // The one case that uses `pointer`; presses and moves bring their own position.
    case T::Wheel: return InputEvent::wheelAt(pointer, e.wheel);
    // Minimizing counts as losing focus, so a poll that holds both events yields two focusLost
    // events in a row.
    case T::FocusLost:
    case T::Minimized: return InputEvent::focusLost();
    default: return std::nullopt;
    }
}

void feedWindowEvents(Input& input, const std::vector<WindowEvent>& events) {
    // Runs even when the poll brought no events, so a quiet frame still starts a new input frame.
    input.beginFrame();
    // The pointer position is asked for again at each event. Read once before the loop, it would
    // place a wheel turn where the pointer was before the moves of the same batch.
    for (const WindowEvent& e : events)
        if (auto ie = toInputEvent(e, input.pointerPosition())) input.feed(*ie);
}

} // namespace engine
