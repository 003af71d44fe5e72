#include "engine/render/gamepads.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <algorithm>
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

} // namespace

struct Gamepads::Impl {
    bool started = false;
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::vector<Key> held;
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
        impl_->pads.push_back({c, id, {}});
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const auto id = static_cast<SDL_JoystickID>(e.cdevice.which);
        auto it = std::find_if(impl_->pads.begin(), impl_->pads.end(),
                               [id](const Impl::Pad& p) { return p.id == id; });
        if (it == impl_->pads.end()) return true;
        // Its releases will never come: let go of what it held.
        for (Key k : it->held) {
            WindowEvent up;
            up.type = WindowEvent::Type::KeyUp;
            up.key = k;
            out.push_back(up);
        }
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
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        auto held = std::find(pad->held.begin(), pad->held.end(), *key);
        if (down && held == pad->held.end()) pad->held.push_back(*key);
        if (!down && held != pad->held.end()) pad->held.erase(held);
        WindowEvent w;
        w.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        w.key = *key;
        out.push_back(w);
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

void VirtualPad::detach() {
    if (index_ < 0) return;
    if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
}

} // namespace engine
