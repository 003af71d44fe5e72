#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/canvas.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace engine {

class FieldReader;
class UiSystem;

// The nine anchor points of a parent rectangle, and stretching along one or both axes.
enum class Anchor {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Stretch,
    StretchHorizontal,
    StretchVertical
};

// What a widget draws through: the canvas, the UI scale and the clip in force.
struct UiDrawContext {
    Canvas& canvas;
    UiSystem& ui;
    std::optional<PixelRect> clip;
    // Narrows the clip for a nested draw (fills, scroll views); restore with setClip(previous).
    void setClip(std::optional<PixelRect> c) {
        clip = c;
        canvas.setClip(c);
    }
};

// A rectangle in screen space, laid out against its parent widget (or the screen) so that every
// screen follows the window's size. Units are those of the 1280×720 reference screen, y down:
//   - anchorMin/anchorMax pick the part of the parent's rectangle the widget hangs on (0..1 from
//     the parent's top-left); equal values pin it to a point, different ones stretch it;
//   - pivot (0..1 from the widget's top-left) is the point that the offset places and that
//     rotation and scale turn around;
//   - the offset is the object's local position (x, y), from the anchors' point to the pivot;
//   - size is the widget's size, or on a stretched axis what is added to the stretched length
//     (so {-40, 0} on a horizontally stretched widget leaves 20 units free on each side);
//   - the object's local scale and z rotation (degrees, clockwise on screen) apply to the widget
//     and everything under it.
// Widgets draw after the world, parents before children, siblings in hierarchy order unless
// `order` says otherwise. At most one widget per scene object.
class Widget : public Component {
public:
    void setAnchor(Anchor anchor);
    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setPivot(glm::vec2 pivot) { pivot_ = pivot; }
    glm::vec2 pivot() const { return pivot_; }
    void setSize(glm::vec2 size) { size_ = size; }
    glm::vec2 size() const { return size_; }
    // The local position's x and y.
    glm::vec2 offset() const;
    void setOffset(glm::vec2 offset);
    // Leaves `left, top, right, bottom` units free inside a stretched parent.
    void setMargins(glm::vec4 ltrb);

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int order() const { return order_; }
    void setOrder(int order) { order_ = order; }

    // Whether the widget catches the pointer (buttons, scroll views, panels that block what is
    // behind them). A widget without one lets presses through to what lies under it.
    bool hitArea() const { return hitArea_; }
    void setHitArea(bool on) { hitArea_ = on; }

    // Set by buttons to show hover and press: multiplies the colour and scales about the pivot;
    // the tint's alpha fades the widget and everything under it (a disabled button and its label).
    void setLook(Color tint, float scale) {
        lookTint_ = tint;
        lookScale_ = scale;
    }

    // ---- results of the last layout (valid after UiSystem::layout or draw) ----
    struct Layout {
        glm::mat3 toScreen{1.0f}; // widget-local pixels (origin at the pivot) to screen pixels
        PixelRect rect;           // in widget-local pixels
        float alpha = 1.0f;       // with the parents' alpha
        float unitPx = 1.0f;      // pixels per reference unit (the UI scale)
        std::optional<PixelRect> clip;
        bool laidOut = false;
    };
    const Layout& layout() const { return layout_; }
    // Bounding box on screen, in pixels.
    PixelRect screenRect() const;
    // Centre of the widget on screen.
    glm::vec2 screenCenter() const;
    bool containsScreenPoint(glm::vec2 p) const;
    std::array<glm::vec2, 4> screenCorners(const PixelRect& localRect) const;
    // Uniform scale of the widget on screen relative to the UI scale (parents' and own scale).
    float screenScale() const;
    bool axisAligned() const;

    // The colour to draw with: own colour × look × alpha.
    Color drawColor() const;

    virtual void draw(UiDrawContext&) {}
    // Extra placement for the direct children (scroll views move their content), in pixels.
    virtual glm::vec2 childShift() const { return {0.0f, 0.0f}; }
    // Whether children are clipped to this widget's rectangle.
    virtual bool clipsChildren() const { return false; }
    // After this widget's subtree is laid out.
    virtual void afterLayout(UiSystem&) {}

    // Reads the layout fields of a widget's content block (anchor, pivot, size, margins, ...).
    void readLayout(const FieldReader& f);
    static const std::vector<std::string>& layoutKeys();

private:
    friend class UiSystem;

    glm::vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 size_{100.0f, 100.0f};
    float alpha_ = 1.0f;
    Color color_{};
    int order_ = 0;
    bool hitArea_ = false;
    Color lookTint_{};
    float lookScale_ = 1.0f;
    Layout layout_;
};

// The anchor points of a preset.
std::pair<glm::vec2, glm::vec2> anchorPoints(Anchor anchor);
std::optional<Anchor> anchorFromName(std::string_view name);

} // namespace engine
