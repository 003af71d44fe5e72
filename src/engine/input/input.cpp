/*
 * Folds input events into per-frame edges (went down, went up) and lasting state (held, pointer
 * position, drag, claim) that the queries read. beginFrame() wipes the edges but keeps the held
 * flags; feed() then applies events in arrival order, so a press and release within one frame
 * leave both edges set while held is already false. Keys and buttons record an edge only when
 * their held flag really changes. The pointer claim spans these calls: claimPointer() sets it, a
 * left release or lost focus marks it to end, and the next beginFrame() or left press drops it.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

namespace {
// Not owned, and null until setCurrent() is called. Nothing here resets it when that Input dies,
// so whoever installs one must replace or clear it first.
Input* g_current = nullptr;
}

Input* Input::current() { return g_current; }
void Input::setCurrent(Input* input) { g_current = input; }

std::string_view keyName(KeyCode key) {
    // Indexed by the enum's value, so the names must stand in KeyCode order: F1 is 18 and A is 30.
    static constexpr std::string_view kNames[] = {"Unknown",
                                                  "Escape",
                                                  "Enter",
                                                  "Space",
                                                  "Backspace",
                                                  "Tab",
                                                  "Delete",
                                                  "Left",
                                                  "Right",
                                                  "Up",
                                                  "Down",
                                                  "Home",
                                                  "End",
                                                  "PageUp",
                                                  "PageDown",
                                                  "Shift",
                                                  "Control",
                                                  "Alt",
                                                  "F1",
                                                  "F2",
                                                  "F3",
                                                  "F4",
                                                  "F5",
                                                  "F6",
                                                  "F7",
                                                  "F8",
                                                  "F9",
                                                  "F10",
                                                  "F11",
                                                  "F12",
                                                  "A",
                                                  "B",
                                                  "C",
                                                  "D",
                                                  "E",
                                                  "F",
                                                  "G",
                                                  "H",
                                                  "I",
                                                  "J",
                                                  "K",
                                                  "L",
                                                  "M",
                                                  "N",
                                                  "O",
                                                  "P",
                                                  "Q",
                                                  "R",
                                                  "S",
                                                  "T",
                                                  "U",
                                                  "V",
                                                  "W",
                                                  "X",
                                                  "Y",
                                                  "Z",
                                                  "0",
                                                  "1",
                                                  "2",
                                                  "3",
                                                  "4",
                                                  "5",
                                                  "6",
                                                  "7",
                                                  "8",
                                                  "9",
                                                  "PadA",
                                                  "PadB",
                                                  "PadX",
                                                  "PadY",
                                                  "PadBack",
                                                  "PadStart",
                                                  "PadLeftShoulder",
                                                  "PadRightShoulder",
                                                  "PadUp",
                                                  "PadDown",
                                                  "PadLeft",
                                                  "PadRight"};
    // Catches a key added without a name, but only by count; two names in the wrong order would
    // still compile.
    static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Count));
    const auto i = static_cast<std::size_t>(key);
    // KeyCode::Count (78) and values above it fall back to "Unknown".
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

void Input::beginFrame() {
    events_.clear();
    keysDown_.fill(false);
    keysUp_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
    wheel_ = {0.0f, 0.0f};
    wheelClaimed_ = false;
    // pointerDelta() measures from here: a pointer going from (10, 10) to (13, 14) during the
    // frame gives (3, 4), however many move events that took.
    framePointerStart_ = pointer_;
    // A claim covers its press through the frame of its release, and no further.
    if (releaseEndsClaim_) {
        // Dropped one frame after the release rather than at it, so worldPointerReleased() still
        // reads false in the release frame.
        pointerClaimed_ = false;
        releaseEndsClaim_ = false;
    }
    // A finished drag stays visible through its release frame, which lets the code that handles
    // the release tell a drag from a click.
    if (!held_[index(MouseButton::Left)]) dragging_ = false;
}

void Input::feed(const InputEvent& e) {
    // Recorded before any filtering, so frameEvents() also holds auto-repeats and events that
    // change no state below.
    events_.push_back(e);
    switch (e.type) {
    case InputEvent::Type::KeyDown: {
        const auto i = static_cast<std::size_t>(e.key);
        // Auto-repeats and a second down without an up between them are no new press. The range
        // check keeps a bad key value from indexing past the arrays.
        if (e.key == KeyCode::Unknown || i >= kKeys || e.repeat || keysHeld_[i]) break;
        keysDown_[i] = true;
        keysHeld_[i] = true;
        break;
    }
    case InputEvent::Type::KeyUp: {
        const auto i = static_cast<std::size_t>(e.key);
        // A key already let go by releaseEverything() may still send its real release later;
        // ignoring that avoids a second keyUp().
        if (e.key == KeyCode::Unknown || i >= kKeys || !keysHeld_[i]) break;
        keysHeld_[i] = false;
        keysUp_[i] = true;
        break;
    }
    case InputEvent::Type::ButtonDown: {
        const auto b = index(e.button);
        if (b >= kButtons) break;
        pointer_ = e.position;
        // The position above is taken even from a duplicate press, but the press point and the
        // edge stay those of the first one.
        if (held_[b]) break;
        pressed_[b] = true;
        held_[b] = true;
        if (e.button == MouseButton::Left) {
            pressPosition_ = e.position;
            dragging_ = false;
            // A new press starts unclaimed even when the last release was in this same frame.
            if (releaseEndsClaim_) {
                pointerClaimed_ = false;
                releaseEndsClaim_ = false;
            }
        }
        break;
    }
    case InputEvent::Type::ButtonUp: {
        const auto b = index(e.button);
        if (b >= kButtons) break;
        pointer_ = e.position;
        if (!held_[b]) break;
        held_[b] = false;
        released_[b] = true;
        // The claim belongs to the left button, so releasing another button leaves it alone. It is
        // only marked to end here, since readers of this frame still need it.
        if (e.button == MouseButton::Left && pointerClaimed_) releaseEndsClaim_ = true;
        break;
    }
    case InputEvent::Type::PointerMove:
        pointer_ = e.position;
        // Straight distance from the press point, not path length, and strictly greater: pressed
        // at (100, 100), a move to (108, 100) is no drag yet, one to (109, 100) is. Once set,
        // moving back does not undo it.
        if (held_[index(MouseButton::Left)] && glm::length(pointer_ - pressPosition_) > kDragThreshold)
            dragging_ = true;
        break;
    // Adds up, because one frame can bring several wheel events.
    case InputEvent::Type::Wheel: wheel_ += e.wheel; break;
    case InputEvent::Type::FocusLost: releaseEverything(); break;
    }
}

// Losing the window's focus swallows the key and button releases, so everything held is let go
// here; otherwise a key would stay "held" until pressed again.
void Input::releaseEverything() {
    for (std::size_t i = 0; i < kKeys; ++i)
        if (keysHeld_[i]) {
            keysHeld_[i] = false;
            keysUp_[i] = true;
        }
    for (std::size_t b = 0; b < kButtons; ++b)
        if (held_[b]) {
            held_[b] = false;
            released_[b] = true;
        }
    // Lost focus counts as the release of the claimed press: the claim still covers the released
    // flags set above, then goes in the next beginFrame().
    if (pointerClaimed_) releaseEndsClaim_ = true;
}

void Input::claimPointer() {
    // With the left button held, the claim carries over from frame to frame until feed() sees the
    // release or the loss of focus.
    pointerClaimed_ = true;
    // The UI looks at a frame's events after they are all in: a press already released again
    // (a quick click) is claimed for this frame only.
    if (!held_[index(MouseButton::Left)]) releaseEndsClaim_ = true;
}

void Input::consumeKeyDown(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    // Only the down edge goes. The key still counts as held, so auto-repeats cannot bring the
    // press back and keyUp() is reported as usual.
    if (i < kKeys) keysDown_[i] = false;
}

bool Input::anyKeyDown() const {
    // Starts at 1 to skip the slot of KeyCode::Unknown, which stands for no particular key.
    return std::any_of(keysDown_.begin() + 1, keysDown_.end(), [](bool b) { return b; });
}

bool Input::anyKeyUp() const {
    return std::any_of(keysUp_.begin() + 1, keysUp_.end(), [](bool b) { return b; });
}

} // namespace engine
