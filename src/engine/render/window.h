#pragma once

#include "engine/render/canvas.h"

#include <glm/glm.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// Keys the game and its menus can ask about; anything else arrives as Unknown with its name.
// clang-format off
enum class Key {
    Unknown,
    Escape, Enter, Space, Backspace, Tab, Delete,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    Shift, Control, Alt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    // A game controller's buttons (see gamepads.h).
    PadA, PadB, PadX, PadY, PadBack, PadStart, PadLeftShoulder, PadRightShoulder,
    PadUp, PadDown, PadLeft, PadRight,
};
// clang-format on

// Held modifier keys, as bits.
enum KeyModifier : std::uint8_t { ModShift = 1, ModControl = 2, ModAlt = 4 };

// One thing that happened to the window since the last poll, in the order it happened. Pointer
// positions are in drawable pixels, the same space the canvas and the camera use, so a high-DPI
// window needs no conversion downstream.
struct WindowEvent {
    enum class Type {
        Quit,    // the window's close button, or the system asking the program to end
        Resized, // `size` is the new drawable size
        Minimized,
        Restored,
        FocusLost,
        FocusGained,
        KeyDown,
        KeyUp,
        TextInput,   // `text` is UTF-8
        PointerDown, // `button`: 1 left (or a touch), 2 middle, 3 right
        PointerUp,
        PointerMove,
        Wheel, // `wheel`: x right, y away from the user
    };
    Type type = Type::Quit;
    Key key = Key::Unknown;
    std::string keyName; // the system's name of the key ("F11", "Return", "A")
    bool repeat = false; // a key held down
    std::uint8_t modifiers = 0;
    int button = 0;
    glm::vec2 position{0.0f};
    glm::vec2 wheel{0.0f};
    glm::ivec2 size{0};
    std::string text;
};

struct WindowSettings {
    std::string title = "Crashdoll";
    int width = 1280;
    int height = 720;
    bool fullscreen = false; // borderless, at the desktop's resolution
    bool vsync = true;
    bool resizable = true;
    // F11 and Alt+Enter switch between windowed and fullscreen (the key events are reported too).
    bool fullscreenKeys = true;
    bool forceSoftware = false; // draw in software even where a GPU renderer exists
    // In software, draw straight onto the window's surface where the system has one (else
    // through SDL's software renderer).
    bool allowSurface = true;
};

// The game's one window and how it draws: through a GPU renderer where the system has one, else in
// software onto the window's surface (or, where there is none, through SDL's software renderer).
// Draw through canvas(), then present().
class Window {
public:
    // Throws std::runtime_error (with SDL's reason) when no window or renderer can be made.
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending system event; the list holds this poll's events until the next poll.
    const std::vector<WindowEvent>& pollEvents();
    const std::vector<WindowEvent>& events() const { return events_; }
    // Set once a Quit event has been seen.
    bool closeRequested() const { return closeRequested_; }

    // While minimised nothing is visible: the app pauses the game clock and skips drawing.
    bool minimized() const;
    bool hasFocus() const;

    bool fullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    // The text on the system's clipboard (empty when there is none), cut at `maxBytes`: what is
    // pasted comes from outside and is bounded before anyone reads it.
    static std::string clipboardText(std::size_t maxBytes = 4096);

    // Pixels of the back buffer (larger than windowSize() on a high-DPI screen).
    glm::ivec2 drawableSize() const;
    // The window in the system's screen units (what the user resizes).
    glm::ivec2 windowSize() const;

    Canvas& canvas() { return *canvas_; }
    // Shows what was drawn. Read the canvas back (screenshots) before this, not after.
    void present();

    bool accelerated() const { return accelerated_; }
    const std::string& rendererName() const { return rendererName_; }
    void setVsync(bool on);
    void setTitle(const std::string& title);

    // The SDL window underneath, for engine code and tests (game code never touches SDL).
    SDL_Window* sdlWindow() const { return window_; }

    // Game controllers connected now (they come and go while the window is open).
    int padCount() const;

private:
    void translate(const void* sdlEvent);
    void pace();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    std::vector<WindowEvent> events_;
    std::unique_ptr<class Gamepads> pads_;
    bool closeRequested_ = false;
    bool fullscreenKeys_ = true;
    bool accelerated_ = false;
    bool vsync_ = true;
    bool presentFailed_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::string rendererName_;
};

} // namespace engine
