/*
 * Opens the SDL window, settles how frames are drawn, shows them and turns SDL events into
 * WindowEvents. The constructor ends on one of three routes: a GPU renderer, the window's own
 * surface, or SDL's software renderer showing pixels drawn in memory. A null renderer_ afterwards
 * means the surface route, and sizing, pacing and vsync all branch on it. Each turn of the loop
 * calls pollEvents(), which also fits an in-memory canvas to the window, then draws through
 * canvas() and calls present().
 */
#include "engine/render/window.h"

#include "engine/core/log.h"
#include "engine/render/gamepads.h"
#include "engine/render/render_path.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {

// How a frame reaches the screen. With a GPU renderer the canvas draws through it. Otherwise it
// draws in memory with our own rasteriser (SDL's software geometry is far too slow for a busy frame)
// and each present copies the pixels to the window: straight into the window's own surface where
// the system gives one (no renderer, no GL context to make at start), else through a streaming
// texture of a renderer.
class WindowCanvas final : public Canvas {
public:
    // Each constructor sets either presenter_ or window_ and leaves the other null; present()
    // picks its route from that.
    explicit WindowCanvas(SDL_Renderer* renderer) : Canvas(renderer), presenter_(renderer) {}
    WindowCanvas(SDL_Renderer* presenter, glm::ivec2 size) : Canvas(size.x, size.y), presenter_(presenter) {}
    WindowCanvas(SDL_Window* window, glm::ivec2 size) : Canvas(size.x, size.y), window_(window) {}
    // Textures belong to the renderer, so this has to run while the renderer still exists.
    // Window's destructor drops the canvas first for that reason.
    ~WindowCanvas() override {
        releaseTextures();
        if (texture_) SDL_DestroyTexture(texture_);
    }

    // Does nothing on a canvas without a raster. A size with a zero side is skipped too, so the
    // raster keeps its last size until the window has an area again.
    void fitTo(glm::ivec2 size) {
        if (raster() && size.x > 0 && size.y > 0) resizeRaster(size.x, size.y);
    }

    // False when the window's surface could not take the frame (the caller then falls back).
    bool present() {
        // Comes before the routes part, so that pending drawing is finished before pixels are
        // copied or the renderer presents.
        flush();
        if (window_) return presentToSurface();
        if (const Rasterizer* r = raster()) {
            // The texture is kept between frames and remade when the raster's size changes, say
            // from 1280x720 to 1600x900. After a failed creation texture_ is null, so the next
            // present tries again.
            if (!texture_ || textureSize_ != glm::ivec2(r->width(), r->height())) {
                if (texture_) SDL_DestroyTexture(texture_);
                texture_ = SDL_CreateTexture(presenter_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, r->width(), r->height());
                textureSize_ = {r->width(), r->height()};
                if (!texture_) Log::warn("cannot make the window's frame texture: {}", SDL_GetError());
            }
            if (texture_) {
                // The pitch is in bytes, four per pixel: a raster 1280 wide has rows of 5120
                // bytes.
                SDL_UpdateTexture(texture_, nullptr, r->pixels(), r->width() * 4);
                SDL_RenderCopy(presenter_, texture_, nullptr, nullptr);
            }
        }
        SDL_RenderPresent(presenter_);
        return true;
    }

private:
    bool presentToSurface() {
        const Rasterizer* r = raster();
        // The surface is the window's until the next resize; SDL hands out a new one after that.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        // The window may have changed size since the raster was last fitted, so just the overlap
        // is copied: a 1280x720 raster and a 1024x768 surface give 1024x720. The pitches stay
        // those of the full rows, which keeps the lines aligned.
        const int w = std::min(r->width(), surface->w), h = std::min(r->height(), surface->h);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        // Our pixels are 0xAARRGGBB words, which is what a 24- or 32-bit X visual wants anyway: a
        // plain copy then, a conversion for anything else.
        const int rc = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, r->pixels(), r->width() * 4,
                                         surface->format->format, surface->pixels, surface->pitch);
        // The result is held in rc so that the surface is unlocked even after a failed conversion,
        // and before the window is updated from it.
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return rc == 0 && SDL_UpdateWindowSurface(window_) == 0;
    }

    SDL_Renderer* presenter_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    glm::ivec2 textureSize_{0};
};

// Letters, digits and function keys are mapped by their distance from the first of the run, so 'd'
// is Key::A + 3, Key::D. This relies on Key listing A to Z, Digit0 to Digit9 and F1 to F12 without
// gaps and in order; inserting a value inside a run would shift the keys after it.
Key keyFrom(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    default: return Key::Unknown;
    }
}

// The KMOD masks cover the left and right key alike. Bits add up, so Control with Alt gives 2 | 4
// = 6; other states, such as Caps Lock, are dropped.
std::uint8_t modifiersFrom(Uint16 mod) {
    std::uint8_t m = 0;
    if (mod & KMOD_SHIFT) m |= ModShift;
    if (mod & KMOD_CTRL) m |= ModControl;
    if (mod & KMOD_ALT) m |= ModAlt;
    return m;
}

} // namespace

// Tries the GPU first unless software is forced or chosen, then the window's surface if allowed,
// then SDL's software renderer. A constructor that throws never reaches the destructor, so each
// failure after SDL has started has to undo the window and the subsystems itself.
Window::Window(const WindowSettings& settings) : fullscreenKeys_(settings.fullscreenKeys) {
    // Drawing in software goes onto the window's own pixels, not a texture SDL would put behind
    // them: that costs a GL context at start and one more copy of every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (!window_) {
        // Copied before the clean-up, since later SDL calls may replace the error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    pads_ = std::make_unique<Gamepads>();

    vsync_ = settings.vsync;
    const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Where GL is itself drawn in software, our rasteriser onto the window's surface starts
    // faster (no GL context) and draws a frame faster than the software GL does.
    const RenderDecision decision = chooseRenderPath(probeRenderSystem());
    if (!decision.warning.empty()) Log::warn("{}", decision.warning);
    const bool software = settings.forceSoftware || decision.path == RenderPath::Software;
    if (software && !settings.forceSoftware) Log::info("drawing in software: {}", decision.why);
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (renderer_) {
        // Starts zeroed, so if the query fails the flags read as not accelerated and the software
        // route is taken.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        rendererName_ = info.name ? info.name : "unknown";
    }
    if (!accelerated_) {
        if (!software) Log::info("no GPU renderer ({}); drawing in software", SDL_GetError());
        // SDL does not let a window use its surface and a renderer together, so the renderer has
        // to go before the surface is asked for. Clearing the pointer also makes drawableSize()
        // measure the window itself.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (settings.allowSurface && SDL_GetWindowSurface(window_)) {
            rendererName_ = "window surface";
            Log::info("window {}x{} drawn in software onto its surface", settings.width, settings.height);
            canvas_ = std::make_unique<WindowCanvas>(window_, drawableSize());
            // Leaves renderer_ null on purpose: present() then paces frames by the clock, and
            // setVsync() just stores its flag.
            return;
        }
        if (settings.allowSurface)
            Log::info("no window surface ({}); trying a software renderer", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot make a renderer for the window: " + why);
    }
    // Asked again because renderer_ may by now be the software one made just above.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "unknown";
    Log::info("window {}x{} with the {} renderer", settings.width, settings.height, rendererName_);
    if (accelerated_)
        canvas_ = std::make_unique<WindowCanvas>(renderer_);
    else
        canvas_ = std::make_unique<WindowCanvas>(renderer_, drawableSize());
}

// The order matters: the canvas frees its textures while the renderer lives, the renderer goes
// before its window, and SDL's subsystems, started once in the constructor, are released last.
Window::~Window() {
    pads_.reset();
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The returned reference is to a member that is cleared here, so a caller who needs events beyond
// the next poll must copy them.
const std::vector<WindowEvent>& Window::pollEvents() {
    events_.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(&e);
    // Fitted once after the queue is empty, so several resizes in one poll cost one raster change.
    // The cast holds because the constructor puts nothing but a WindowCanvas in canvas_.
    static_cast<WindowCanvas&>(*canvas_).fitTo(drawableSize());
    return events_;
}

void Window::translate(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // Controllers get the first look and may add their own entries to events_; an event they claim
    // goes no further.
    if (pads_ && pads_->translate(sdlEvent, events_)) return;
    const glm::ivec2 win = windowSize();
    const glm::ivec2 draw = drawableSize();
    // SDL reports the mouse in window units. With a 1280x720 window and a 2560x1440 drawable the
    // factor is 2, so a click at (100, 50) becomes (200, 100). A window without area uses 1 to
    // avoid dividing by zero.
    const glm::vec2 toDrawable = win.x > 0 && win.y > 0 ? glm::vec2(draw) / glm::vec2(win) : glm::vec2(1.0f);
    WindowEvent out;
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        out.type = WindowEvent::Type::Quit;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window_)) return;
        switch (e.window.event) {
        // SDL sends this for size changes made by the program as well as by the user, so a switch
        // to fullscreen is reported too.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WindowEvent::Type::Resized;
            out.size = draw;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = WindowEvent::Type::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: out.type = WindowEvent::Type::Restored; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = WindowEvent::Type::FocusLost; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = WindowEvent::Type::FocusGained; break;
        // SDL can follow the closing of the last window with SDL_QUIT, so one click may give two
        // Quit events.
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            out.type = WindowEvent::Type::Quit;
            break;
        default: return;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        out.key = keyFrom(e.key.keysym.sym);
        out.keyName = SDL_GetKeyName(e.key.keysym.sym);
        out.repeat = e.key.repeat != 0;
        out.modifiers = modifiersFrom(e.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        out.type = WindowEvent::Type::TextInput;
        out.text = e.text.text;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type =
            e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
        out.button = e.button.button;
        out.position = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * toDrawable;
        break;
    case SDL_MOUSEMOTION:
        out.type = WindowEvent::Type::PointerMove;
        out.position = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * toDrawable;
        break;
    case SDL_MOUSEWHEEL:
        out.type = WindowEvent::Type::Wheel;
        out.wheel = {e.wheel.preciseX, e.wheel.preciseY};
        // With a flipped wheel SDL reports the opposite sign; negating it keeps y positive away
        // from the user on either setting.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) out.wheel = -out.wheel;
        break;
    default: return;
    }
    events_.push_back(std::move(out));

    const WindowEvent& last = events_.back();
    // Repeats are ignored, or holding F11 would flip the mode back and forth. The keypad's Enter
    // counts as well, since keyFrom() maps both to Key::Enter.
    if (fullscreenKeys_ && last.type == WindowEvent::Type::KeyDown && !last.repeat &&
        (last.key == Key::F11 || (last.key == Key::Enter && (last.modifiers & ModAlt))))
        toggleFullscreen();
}

int Window::padCount() const { return pads_ ? pads_->count() : 0; }

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

bool Window::hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// The desktop flag includes SDL's plain fullscreen bit, so either kind of fullscreen makes this
// true.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warn("cannot switch {} fullscreen: {}", on ? "to" : "out of", SDL_GetError());
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    // With a renderer its output size is what gets drawn to; on the surface route the window's
    // pixel size stands for it. Both stay 0 if SDL cannot answer.
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::present() {
    if (!static_cast<WindowCanvas&>(*canvas_).present()) {
        // A surface that keeps failing would otherwise fill the log every frame, so the first
        // failure alone is reported.
        if (!presentFailed_) Log::warn("the frame could not be shown: {}", SDL_GetError());
        presentFailed_ = true;
    }
    if (!renderer_ && vsync_) pace();
}

void Window::pace() {
    // A surface has no vsync of its own: frames are held to the display's rate, so the loop neither
    // spins nor runs ahead of what the screen can show.
    using Clock = std::chrono::steady_clock;
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    // Falls back to 60 when the display is unknown, its mode cannot be read or it gives no rate,
    // which also keeps the division below from meeting a zero.
    const int hz = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
    // At 60 Hz the period is about 16.7 ms. If the last slot was at 100 ms and it is now 105, the
    // next is 116.7 and the thread sleeps 11.7; if it is already 130, the slot becomes 130 and
    // there is no sleep.
    const auto now = Clock::now();
    // A frame that ran late starts the count again rather than rushing the next ones to catch up.
    nextFrame_ = nextFrame_ + period < now ? now : nextFrame_ + period;
    std::this_thread::sleep_until(nextFrame_);
}

// On the surface route the stored flag is enough, as present() reads it each frame. With a
// renderer SDL has to be told, and a refusal is logged without undoing the flag.
void Window::setVsync(bool on) {
    vsync_ = on;
    if (!renderer_) return;
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0) Log::info("vsync not switched: {}", SDL_GetError());
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string Window::clipboardText(std::size_t maxBytes) {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    // strnlen stops at the end of the text or at the limit, whichever comes first: with a limit of
    // 4, "hello" gives "hell". The copy is made before SDL's buffer is freed.
    std::string out(text, strnlen(text, maxBytes));
    SDL_free(text);
    return out;
}

} // namespace engine
