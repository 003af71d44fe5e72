/*
 * Scrolls content by keeping an offset in reference units that layout applies through
 * childShift(). Each layout measures how far the children reach and sets the limit max_, and drag,
 * wheel and glide all pass their result through clamp() against it. Dragging also builds up a
 * velocity, which update() spends as a fading glide once the drag has ended.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/scene_object.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

glm::vec2 ScrollView::axes() const {
    switch (direction_) {
    case Direction::Horizontal: return {1.0f, 0.0f};
    case Direction::Vertical: return {0.0f, 1.0f};
    case Direction::Both: return {1.0f, 1.0f};
    }
    return {0.0f, 1.0f};
}

glm::vec2 ScrollView::clamp(glm::vec2 v) const { return glm::clamp(v * axes(), glm::vec2(0.0f), max_); }

void ScrollView::setScrollPosition(glm::vec2 units) { scroll_ = clamp(units); }

void ScrollView::resetToStart() {
    scroll_ = {0.0f, 0.0f};
    velocity_ = {0.0f, 0.0f};
}

// The extent of the content is measured from what was just laid out, with the current scroll
// taken back out, in this view's own space.
void ScrollView::afterLayout(UiSystem&) {
    const glm::mat3 toLocal = glm::inverse(layout().toScreen);
    glm::vec2 mx(-std::numeric_limits<float>::infinity());
    bool any = false;
    for (const auto& child : object().children()) {
        if (!child->activeSelf()) continue;
        for (Widget* w : child->getComponentsInChildren<Widget>()) {
            if (!w->layout().laidOut) continue;
            for (const glm::vec2 c : w->screenCorners(w->layout().rect)) {
                mx = glm::max(mx, glm::vec2(toLocal * glm::vec3(c, 1.0f)));
                any = true;
            }
        }
    }
    const PixelRect& r = layout().rect;
    const float k = layout().unitPx;
    if (!any || k <= 0.0f) {
        max_ = {0.0f, 0.0f};
    } else {
        // The children were laid out already shifted, so the scroll is added back. With one pixel
        // per unit, a 400 px view and content ending at 900 after scrolling 100, the reach is 900
        // + 100 - 400 = 600.
        const glm::vec2 reach = mx + scroll_ * k - r.max();
        max_ = glm::max(reach / k, glm::vec2(0.0f)) * axes();
    }
    // Content may have shrunk since the last layout, leaving the old position past the new end.
    scroll_ = clamp(scroll_);
}

void ScrollView::dragBegin(glm::vec2) {
    dragging_ = true;
    velocity_ = {0.0f, 0.0f};
}

void ScrollView::dragMove(glm::vec2 deltaPx) {
    const float unit = layout().unitPx * screenScale();
    if (unit <= 0.0f) return;
    const glm::vec2 before = scroll_;
    scroll_ = clamp(scroll_ - deltaPx / unit);
    // Smoothed speed of the finger, for the glide after release.
    const float dt = std::max(Time::unscaledDeltaTime(), 1.0f / 240.0f);
    // Uses the distance really scrolled, so pulling against an end builds no speed. The floor on
    // dt keeps a zero-length frame from dividing by zero.
    velocity_ = velocity_ * 0.5f + (scroll_ - before) / dt * 0.5f;
}

void ScrollView::dragEnd(glm::vec2) { dragging_ = false; }

void ScrollView::wheel(glm::vec2 steps) {
    velocity_ = {0.0f, 0.0f};
    glm::vec2 d{-steps.x, -steps.y};
    // A wheel that only turns vertically still moves a horizontal view.
    if (direction_ == Direction::Horizontal && steps.x == 0.0f) d = {-steps.y, 0.0f};
    scroll_ = clamp(scroll_ + d * wheelStep);
}

void ScrollView::update() {
    if (dragging_ || glm::length(velocity_) < 5.0f) {
        if (!dragging_) velocity_ = {0.0f, 0.0f};
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 next = clamp(scroll_ + velocity_ * dt);
    // Stops dead at an end instead of pressing against it.
    for (int i = 0; i < 2; ++i)
        if (next[i] != scroll_[i] + velocity_[i] * dt) velocity_[i] = 0.0f;
    scroll_ = next;
    // Exponential decay makes the fade independent of frame rate: about 2% of the speed is left
    // after one second.
    velocity_ *= std::exp(-4.0f * dt);
}

} // namespace engine
