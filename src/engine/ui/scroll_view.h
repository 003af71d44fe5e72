#pragma once

#include "engine/ui/pointer_target.h"
#include "engine/ui/widget.h"

namespace engine {

// A clipped window onto its children, which move together when the view is dragged or the wheel
// turns. The scroll position (reference units, how far the content has moved up or left from
// where it was laid out) stays between 0 and the extent by which the children reach past the
// view's far edge, so the content never leaves a gap at either end. A drag that starts on a
// button inside still scrolls; the button's press is then cancelled.
class ScrollView : public Widget, public PointerTarget {
public:
    enum class Direction { Horizontal, Vertical, Both };

    ScrollView() { setHitArea(true); }

    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    float wheelStep = 60.0f; // units per wheel step

    glm::vec2 scrollPosition() const { return scroll_; }
    // Clamped to the range found at the last layout.
    void setScrollPosition(glm::vec2 units);
    glm::vec2 maxScroll() const { return max_; }
    // Back to the start: content where it was laid out, no glide left.
    void resetToStart();

    bool clipsChildren() const override { return true; }
    glm::vec2 childShift() const override { return -scroll_ * layout().unitPx; }
    void afterLayout(UiSystem&) override;
    void update() override;

    bool wantsDrag() const override { return true; }
    void dragBegin(glm::vec2) override;
    void dragMove(glm::vec2 deltaPx) override;
    void dragEnd(glm::vec2) override;
    bool wantsWheel() const override { return true; }
    void wheel(glm::vec2 steps) override;

private:
    glm::vec2 axes() const;
    glm::vec2 clamp(glm::vec2 v) const;

    Direction direction_ = Direction::Vertical;
    glm::vec2 scroll_{0.0f};
    glm::vec2 max_{0.0f};
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
};

} // namespace engine
