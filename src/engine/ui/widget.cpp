/*
 * Reads a widget's layout fields from content and answers questions about the place
 * UiSystem::layoutObject worked out from them. The geometry methods read layout_, so they reflect
 * the last layout and not a setter called since. layout_.rect lies in the widget's own frame with
 * the pivot at the origin, and layout_.toScreen carries it to screen pixels.
 */
#include "engine/ui/widget.h"

#include "engine/content/field_reader.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct NamedAnchor {
    std::string_view name;
    Anchor anchor;
};
// Serves both as the list of accepted names and as the lookup. readLayout dereferences the lookup
// unchecked, so its fallback "center" must stay here.
constexpr NamedAnchor kAnchors[] = {
    {"topLeft", Anchor::TopLeft},
    {"top", Anchor::Top},
    {"topRight", Anchor::TopRight},
    {"left", Anchor::Left},
    {"center", Anchor::Center},
    {"right", Anchor::Right},
    {"bottomLeft", Anchor::BottomLeft},
    {"bottom", Anchor::Bottom},
    {"bottomRight", Anchor::BottomRight},
    {"stretch", Anchor::Stretch},
    {"stretchHorizontal", Anchor::StretchHorizontal},
    {"stretchVertical", Anchor::StretchVertical},
};

std::vector<std::string> anchorNames() {
    std::vector<std::string> out;
    for (const auto& a : kAnchors) out.emplace_back(a.name);
    return out;
}

} // namespace

// Fractions of the parent's size, minimum then maximum, with y growing downward. Equal points pin
// the widget; an axis where they differ stretches with the parent.
std::pair<glm::vec2, glm::vec2> anchorPoints(Anchor a) {
    switch (a) {
    case Anchor::TopLeft: return {{0, 0}, {0, 0}};
    case Anchor::Top: return {{0.5f, 0}, {0.5f, 0}};
    case Anchor::TopRight: return {{1, 0}, {1, 0}};
    case Anchor::Left: return {{0, 0.5f}, {0, 0.5f}};
    case Anchor::Center: return {{0.5f, 0.5f}, {0.5f, 0.5f}};
    case Anchor::Right: return {{1, 0.5f}, {1, 0.5f}};
    case Anchor::BottomLeft: return {{0, 1}, {0, 1}};
    case Anchor::Bottom: return {{0.5f, 1}, {0.5f, 1}};
    case Anchor::BottomRight: return {{1, 1}, {1, 1}};
    case Anchor::Stretch: return {{0, 0}, {1, 1}};
    case Anchor::StretchHorizontal: return {{0, 0.5f}, {1, 0.5f}};
    case Anchor::StretchVertical: return {{0.5f, 0}, {0.5f, 1}};
    }
    return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}

std::optional<Anchor> anchorFromName(std::string_view name) {
    for (const auto& a : kAnchors)
        if (a.name == name) return a.anchor;
    return std::nullopt;
}

void Widget::setAnchor(Anchor anchor) {
    auto [mn, mx] = anchorPoints(anchor);
    anchorMin_ = mn;
    anchorMax_ = mx;
}

// The offset is the node's own position in reference units, so moving the node moves the widget;
// layoutObject multiplies it by the scale.
glm::vec2 Widget::offset() const { return glm::vec2(transform().localPosition()); }

void Widget::setOffset(glm::vec2 o) {
    const glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({o.x, o.y, p.z});
}

// Uses pivot_, so the pivot must be set first, and overwrites both size and offset. On an axis
// that isn't stretched, positive margins leave a negative size, which layoutObject clamps to zero.
void Widget::setMargins(glm::vec4 m) {
    // On a stretched axis the size is what is added to the stretched length; the offset moves the
    // pivot, so uneven margins shift it by the pivot's share of the difference.
    size_ = {-(m.x + m.z), -(m.y + m.w)};
    // Left 10 and right 30 with pivot 0.5 in a 400 wide parent: size -40 gives width 360, offset 5
    // - 15 = -10 puts the pivot at 190, and the widget runs from 10 to 370.
    setOffset({m.x * (1.0f - pivot_.x) - m.z * pivot_.x, m.y * (1.0f - pivot_.y) - m.w * pivot_.y});
}

std::array<glm::vec2, 4> Widget::screenCorners(const PixelRect& r) const {
    const glm::mat3& m = layout_.toScreen;
    auto tf = [&](float x, float y) { return glm::vec2(m * glm::vec3(x, y, 1.0f)); };
    return {tf(r.x, r.y), tf(r.x + r.w, r.y), tf(r.x + r.w, r.y + r.h), tf(r.x, r.y + r.h)};
}

// The upright box around the turned corners: a 100 by 100 square at 45 degrees gives about 141 by
// 141.
PixelRect Widget::screenRect() const {
    const auto c = screenCorners(layout_.rect);
    glm::vec2 mn = c[0], mx = c[0];
    for (const auto& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

glm::vec2 Widget::screenCenter() const {
    const PixelRect& r = layout_.rect;
    return glm::vec2(layout_.toScreen * glm::vec3(r.x + r.w * 0.5f, r.y + r.h * 0.5f, 1.0f));
}

bool Widget::containsScreenPoint(glm::vec2 p) const {
    if (!layout_.laidOut) return false;
    if (layout_.clip) {
        const PixelRect& c = *layout_.clip;
        if (p.x < c.x || p.y < c.y || p.x >= c.x + c.w || p.y >= c.y + c.h) return false;
    }
    const float det = glm::determinant(layout_.toScreen);
    // A widget scaled to zero has no inverse matrix and can't be hit.
    if (std::abs(det) < 1e-9f) return false;
    const glm::vec2 l = glm::vec2(glm::inverse(layout_.toScreen) * glm::vec3(p, 1.0f));
    const PixelRect& r = layout_.rect;
    // Right and bottom edges are excluded, so a point on the border of two touching widgets hits
    // one of them.
    return l.x >= r.x && l.y >= r.y && l.x < r.x + r.w && l.y < r.y + r.h;
}

// Measures the x axis only, unchanged by rotation. The interface scale isn't in it, because
// layoutObject puts that into sizes and offsets.
float Widget::screenScale() const {
    const glm::vec2 col0(layout_.toScreen[0][0], layout_.toScreen[0][1]);
    return glm::length(col0);
}

// The diagonal must be positive too, which rules out half turns and mirrored widgets.
bool Widget::axisAligned() const {
    return std::abs(layout_.toScreen[0][1]) < 1e-5f && std::abs(layout_.toScreen[1][0]) < 1e-5f &&
           layout_.toScreen[0][0] > 0.0f && layout_.toScreen[1][1] > 0.0f;
}

// layout_.alpha already holds the tint's alpha and the parents' alpha, so neither is multiplied in
// again.
Color Widget::drawColor() const {
    return {color_.r * lookTint_.r, color_.g * lookTint_.g, color_.b * lookTint_.b, color_.a * layout_.alpha};
}

const std::vector<std::string>& Widget::layoutKeys() {
    static const std::vector<std::string> keys = {"type",  "anchor", "anchorMin", "anchorMax",
                                                  "pivot", "size",   "margins",   "alpha",
                                                  "color", "order",  "hitArea",   "enabled"};
    return keys;
}

// The order matters: anchorMin and anchorMax override the named anchor, and margins come after
// pivot, which they use, and after size, which they replace.
void Widget::readLayout(const FieldReader& f) {
    if (f.has("anchor")) {
        const std::string name = f.choice("anchor", anchorNames(), "center");
        setAnchor(*anchorFromName(name));
    }
    anchorMin_ = f.vec2("anchorMin", anchorMin_);
    anchorMax_ = f.vec2("anchorMax", anchorMax_);
    if (f.has("pivot")) {
        if (f.json()["pivot"].is_string()) {
            const std::string name = f.choice("pivot", anchorNames(), "center");
            const auto a = *anchorFromName(name);
            if (a == Anchor::Stretch || a == Anchor::StretchHorizontal || a == Anchor::StretchVertical)
                f.fail("pivot", "a pivot is a point, not a stretch");
            pivot_ = anchorPoints(a).first;
        } else {
            pivot_ = f.vec2("pivot");
        }
    }
    size_ = f.vec2("size", size_);
    if (size_.x != size_.x || size_.y != size_.y) f.fail("size", "expected finite numbers");
    if (f.has("margins")) {
        const auto m = f.numbers("margins");
        if (m.size() != 4) f.fail("margins", "expected [left, top, right, bottom]");
        setMargins({m[0], m[1], m[2], m[3]});
    }
    alpha_ = std::clamp(f.number("alpha", alpha_), 0.0f, 1.0f);
    color_ = f.color("color", color_);
    order_ = f.integer("order", order_);
    hitArea_ = f.boolean("hitArea", hitArea_);
    // Unlike the fields above, a missing value here means true, not the current state.
    setEnabled(f.boolean("enabled", true));
}

} // namespace engine
