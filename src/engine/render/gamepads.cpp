#include "engine/render/gamepads.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine {
namespace {

std::optional<Key> keyOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return std::nullopt;
    }
}

std::optional<SDL_GameControllerButton> buttonOf(Key key) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (keyOf(static_cast<Uint8>(b)) == key) return static_cast<SDL_GameControllerButton>(b);
    return std::nullopt;
}

// A stick or trigger counts as pressed past half its travel and as let go under a quarter, so one
// that rests near the line does not flutter.
constexpr int kPressAt = 16384;
constexpr int kReleaseAt = 8192;

void sendKey(Key key, bool down, std::vector<WindowEvent>& out) {
    WindowEvent w;
    w.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    w.key = key;
    out.push_back(w);
}

// Sets whether one source holds the key; sends the key's event when that changes whether it is held.
template <class Pad>
void setSource(Pad& pad, std::vector<Key> Pad::*source, Key key, bool down, std::vector<WindowEvent>& out) {
    std::vector<Key>& list = pad.*source;
    auto it = std::find(list.begin(), list.end(), key);
    if (down == (it != list.end())) return;
    const bool before = pad.holds(key);
    if (down)
        list.push_back(key);
    else
        list.erase(it);
    if (pad.holds(key) != before) sendKey(key, down, out);
}

// Whether an axis past `value` holds its key, given whether it held it before.
bool axisHolds(int value, bool was) { return was ? value >= kReleaseAt : value >= kPressAt; }

} // namespace

struct Gamepads::Impl {
    bool started = false;
    // A key is held while any of its sources holds it (the cross's button and the stick both
    // make PadUp): it goes down with the first source and up with the last.
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::vector<Key> buttons; // by their buttons
        std::vector<Key> axes;    // by the left stick and the right trigger
        std::array<Sint16, SDL_CONTROLLER_AXIS_MAX> axis{};

        bool byAxis(Key k) const { return std::find(axes.begin(), axes.end(), k) != axes.end(); }
        bool holds(Key k) const {
            return byAxis(k) || std::find(buttons.begin(), buttons.end(), k) != buttons.end();
        }
        std::vector<Key> held() const {
            std::vector<Key> all = buttons;
            for (Key k : axes)
                if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
            return all;
        }
    };
    std::vector<Pad> pads;

    Pad* find(SDL_JoystickID id) {
        auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
        return it == pads.end() ? nullptr : &*it;
    }
};

Gamepads::Gamepads() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info("no game controllers: {}", SDL_GetError());
        return;
    }
    impl_->started = true;
    // Pads already plugged in arrive as "added" events with the first poll.
}

Gamepads::~Gamepads() {
    for (const Impl::Pad& p : impl_->pads) SDL_GameControllerClose(p.controller);
    if (impl_->started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Gamepads::count() const { return static_cast<int>(impl_->pads.size()); }

bool Gamepads::translate(const void* sdlEvent, std::vector<WindowEvent>& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        if (!SDL_IsGameController(e.cdevice.which)) return true;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
        if (impl_->find(id)) return true;
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log::warn("a controller was plugged in but cannot be opened: {}", SDL_GetError());
            return true;
        }
        const char* name = SDL_GameControllerName(c);
        Log::info("controller connected: {}", name ? name : "unnamed");
        impl_->pads.push_back({c, id, {}, {}, {}});
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const auto id = static_cast<SDL_JoystickID>(e.cdevice.which);
        auto it = std::find_if(impl_->pads.begin(), impl_->pads.end(),
                               [id](const Impl::Pad& p) { return p.id == id; });
        if (it == impl_->pads.end()) return true;
        // Its releases will never come: let go of what it held.
        for (Key k : it->held()) sendKey(k, false, out);
        SDL_GameControllerClose(it->controller);
        impl_->pads.erase(it);
        Log::info("controller disconnected");
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Impl::Pad* pad = impl_->find(e.cbutton.which);
        const std::optional<Key> key = keyOf(e.cbutton.button);
        if (!pad || !key) return true;
        setSource(*pad, &Impl::Pad::buttons, *key, e.type == SDL_CONTROLLERBUTTONDOWN, out);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The left stick is a second cross, and the right trigger a second A (pulled, it holds
        // the launch like A does). The right stick and the left trigger do nothing.
        Impl::Pad* pad = impl_->find(e.caxis.which);
        if (!pad || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return true;
        pad->axis[e.caxis.axis] = e.caxis.value;
        const auto along = [&](SDL_GameControllerAxis a, Key negative, Key positive) {
            const int v = pad->axis[a];
            const bool neg = axisHolds(-v, pad->byAxis(negative)), pos = axisHolds(v, pad->byAxis(positive));
            // Let go before pressing, so a stick flicked across never holds both ways at once.
            setSource(*pad, &Impl::Pad::axes, neg ? positive : negative, false, out);
            setSource(*pad, &Impl::Pad::axes, negative, neg, out);
            setSource(*pad, &Impl::Pad::axes, positive, pos, out);
        };
        along(SDL_CONTROLLER_AXIS_LEFTX, Key::PadLeft, Key::PadRight);
        along(SDL_CONTROLLER_AXIS_LEFTY, Key::PadUp, Key::PadDown); // SDL's y grows downwards
        const int trigger = pad->axis[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
        setSource(*pad, &Impl::Pad::axes, Key::PadA, axisHolds(trigger, pad->byAxis(Key::PadA)), out);
        return true;
    }
    default: return false;
    }
}

VirtualPad::VirtualPad() {
    // SDL drops a pad's input while no window of the program has the focus, as a window under
    // a test's dummy driver never does; a software pad is meant to be heard regardless.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::warn("no virtual pad: {}", SDL_GetError());
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) {
        Log::warn("no virtual pad: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        return;
    }
    joystick_ = SDL_JoystickOpen(index_);
}

VirtualPad::~VirtualPad() {
    const bool was = attached();
    detach();
    if (was) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::set(Key button, bool down) {
    const auto b = buttonOf(button);
    if (!joystick_ || !b) return;
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), *b, down ? 1 : 0);
}

void VirtualPad::setAxis(PadAxis axis, float value) {
    if (!joystick_) return;
    const int a = axis == PadAxis::LeftX   ? SDL_CONTROLLER_AXIS_LEFTX
                  : axis == PadAxis::LeftY ? SDL_CONTROLLER_AXIS_LEFTY
                                           : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger is a joystick axis whose whole range, -32768 to 32767, SDL reads as 0 to 1.
    const float v = axis == PadAxis::RightTrigger ? std::clamp(value, 0.0f, 1.0f) * 2.0f - 1.0f
                                                  : std::clamp(value, -1.0f, 1.0f);
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), a,
                               static_cast<Sint16>(std::lround(v * 32767.5f - 0.5f)));
}

void VirtualPad::detach() {
    if (index_ < 0) return;
    if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
}

} // namespace engine
