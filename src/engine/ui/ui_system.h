#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/canvas.h"
#include "engine/ui/widget.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {

class Input;
struct InputEvent;
class PointerTarget;

// The UI of one scene: lays its widgets out for the screen size, draws them over the world and
// gives them the pointer before the world sees it.
//
// Per frame the app calls processInput(input) after feeding the frame's events (so buttons fire
// before components update), and draw(canvas) after drawing the world.
class UiSystem : public SceneSystem {
public:
    // How the reference screen (1280×720) is fitted to the window: by its height alone, or by the
    // smaller of the two ratios so that nothing laid out on the reference screen leaves the window.
    enum class ScaleMode { MatchHeight, ShrinkToFit };
    static constexpr glm::vec2 kReferenceSize{1280.0f, 720.0f};

    explicit UiSystem(Scene& scene) : scene_(scene) {}

    void setScreenSize(glm::vec2 pixels) { screen_ = pixels; }
    glm::vec2 screenSize() const { return screen_; }
    void setScaleMode(ScaleMode mode) { mode_ = mode; }
    ScaleMode scaleMode() const { return mode_; }
    // Pixels per reference unit at the current screen size, times the player's scale.
    float scale() const;
    // The player's own enlargement of every interface (0.5..2; 1 fits the reference screen).
    static void setUserScale(float scale);
    static float userScale();

    // Places every active widget; draw and processInput call it themselves.
    void layout();
    // Lays out for the canvas' size and draws the widgets in order.
    void draw(Canvas& canvas);
    // Routes the frame's pointer events to the widgets and claims what they took.
    void processInput(Input& input);

    // Focus: arrows (or a pad's cross) move a visible outline between the buttons a click could
    // reach, Enter (or the pad's A) presses and releases the focused one as a click would. The
    // outline shows from the first arrow until the mouse moves; while it is hidden, Enter only
    // brings it back and the pad's A is left to the game.
    Component* focused() const { return focusShown_ ? focused_.get() : nullptr; }
    // The buttons the focus can reach now, each at the centre the navigation measures from.
    std::vector<Component*> focusCandidates();
    void setFocus(Component* button);
    void hideFocus() { focusShown_ = false; }

    // The topmost widget with an enabled hit area under a screen point, or nullptr.
    Widget* hitTest(glm::vec2 screenPoint) const;
    // Widgets in drawing order after the last layout.
    std::vector<Widget*> drawOrder() const;

private:
    struct Frame {
        glm::mat3 toScreen{1.0f};
        PixelRect rect;
        float alpha = 1.0f;
        std::optional<PixelRect> clip;
        glm::vec2 shift{0.0f};
    };
    void layoutObject(SceneObject& o, const Frame& parent);
    void pointerDown(Input& input, glm::vec2 p);
    void pointerMove(glm::vec2 p);
    void pointerUp(Input& input, glm::vec2 p);
    void wheel(Input& input, glm::vec2 p, glm::vec2 steps);
    void setHover(Component* target);
    // Key events of the focus; true when the key was taken.
    bool focusKey(Input& input, const InputEvent& e);
    void moveFocus(glm::vec2 direction);
    void keepFocusReachable();
    void drawFocus(Canvas& canvas);

    Scene& scene_;
    glm::vec2 screen_ = kReferenceSize;
    ScaleMode mode_ = ScaleMode::ShrinkToFit;
    std::vector<Ref<Widget>> order_;
    // The press in progress.
    Ref<Component> pressed_;
    Ref<Component> dragTarget_;
    bool dragging_ = false;
    bool pressActive_ = false;
    glm::vec2 pressAt_{0.0f}, lastPointer_{0.0f};
    Ref<Component> hovered_;
    Ref<Component> focused_;
    bool focusShown_ = false;
    bool focusPressing_ = false;
    glm::vec2 focusPointer_{-1.0f};
    glm::vec2 lastFocusCentre_{0.0f};
};

// The pointer target of a component, or nullptr.
PointerTarget* asPointerTarget(Component* c);

} // namespace engine
