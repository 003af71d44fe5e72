#pragma once

#include "engine/render/window.h"

#include <memory>
#include <vector>

namespace engine {

// The game controllers of a window, through SDL's game-controller layer so every pad arrives in one
// layout (A bottom, B right, X left, Y top, Back, Start, shoulders and the cross). Pads are opened
// as they are plugged in and closed as they go; their buttons become key events of the window
// (Key::PadA, ...). The left stick pushed past half its travel works the cross, and the right
// trigger pulled past half works A. A pad pulled out while a button is held lets the button go, so nothing
// stays pressed. Without the controller subsystem the window simply has no pads.
class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Turns one SDL event into window events; false when it is not a pad's.
    bool translate(const void* sdlEvent, std::vector<WindowEvent>& out);
    int count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

enum class PadAxis { LeftX, LeftY, RightTrigger };

// A pad that exists only in software, for tests and scripted runs: SDL's virtual joystick, seen by
// the window exactly as a plugged-in controller. Needs the window (or another user of SDL's event
// subsystem) to be running; attached on construction, detached on destruction.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return index_ >= 0; }
    // Pad keys only (Key::PadA ... Key::PadRight); the change arrives with the window's next poll.
    void set(Key button, bool down);
    // -1 (left, up) to 1 (right, down); the trigger 0 (rest) to 1 (pulled).
    void setAxis(PadAxis axis, float value);
    void detach();

private:
    int index_ = -1;
    void* joystick_ = nullptr;
};

} // namespace engine
