#include "engine/render/shape_sprite.h"

#include "engine/render/canvas.h"
#include "engine/render/outline.h"

#include <algorithm>

namespace engine {

namespace {

struct KindName {
    ShapeKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {{ShapeKind::Box, "box"},         {ShapeKind::Circle, "circle"},
                                   {ShapeKind::Capsule, "capsule"}, {ShapeKind::Polygon, "polygon"},
                                   {ShapeKind::Line, "line"},       {ShapeKind::Ring, "ring"}};

void mapAll(const Affine2& m, std::vector<glm::vec2>& pts, glm::vec2& lo, glm::vec2& hi) {
    lo = glm::vec2(1e30f);
    hi = glm::vec2(-1e30f);
    for (glm::vec2& p : pts) {
        p = m.apply(p);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

} // namespace

std::optional<ShapeKind> shapeKindFromName(std::string_view name) {
    for (const auto& k : kKindNames)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

const char* shapeKindName(ShapeKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

void ShapeSprite::draw(Canvas& canvas, const View& view) {
    Color c = color;
    c.a *= std::clamp(alpha, 0.0f, 1.0f);
    if (c.a <= 0.0f) return;
    const Affine2 m = localToScreen(view) * Affine2::translation(offset) * Affine2::rotationDegrees(rotation);
    const float scale = m.maxScale();
    if (!(scale > 0.0f)) return;
    // Pieces per full circle for a curve of radius r (own units) as big as it will be on screen.
    auto segmentsFor = [&](float r) { return Canvas::circleSegments(r * scale); };

    outer_.clear();
    switch (kind) {
    case ShapeKind::Box:
        outline::roundedRect({0, 0}, size, cornerRadius, segmentsFor(cornerRadius), outer_);
        break;
    case ShapeKind::Circle: {
        glm::vec2 r = glm::abs(size) * 0.5f;
        // A dot smaller than a pixel keeps its coverage as faintness rather than vanishing.
        const float px = std::max(r.x, r.y) * scale;
        if (px > 0.0f && px < 1.0f) {
            c.a *= px * px;
            r *= 1.0f / px;
        }
        outline::ellipse({0, 0}, r, segmentsFor(std::max(r.x, r.y)), outer_);
        break;
    }
    case ShapeKind::Capsule:
        outline::capsule({0, 0}, size, segmentsFor(std::min(std::abs(size.x), std::abs(size.y)) * 0.5f),
                         outer_);
        break;
    case ShapeKind::Polygon: outer_.assign(points.begin(), points.end()); break;
    case ShapeKind::Line: {
        float w = thickness;
        const float px = w * m.minScale();
        if (px > 0.0f && px < 1.0f) {
            c.a *= px;
            w /= px;
        }
        outline::line(from, to, w, roundCaps, segmentsFor(w * 0.5f), outer_);
        break;
    }
    case ShapeKind::Ring: {
        const glm::vec2 r = glm::abs(size) * 0.5f;
        float t = std::min(thickness, std::min(r.x, r.y));
        if (t >= std::min(r.x, r.y)) {
            outline::ellipse({0, 0}, r, segmentsFor(std::max(r.x, r.y)), outer_);
            break;
        }
        const float px = t * m.minScale();
        if (px > 0.0f && px < 1.0f) {
            c.a *= px;
            t /= px;
        }
        const int n = segmentsFor(std::max(r.x, r.y));
        outline::ellipse({0, 0}, r, n, outer_);
        inner_.clear();
        outline::ellipse({0, 0}, glm::max(r - glm::vec2(t), glm::vec2(0.0f)), n, inner_);
        glm::vec2 lo, hi, lo2, hi2;
        mapAll(m, outer_, lo, hi);
        if (!view.overlaps(lo, hi)) return;
        mapAll(m, inner_, lo2, hi2);
        canvas.fillBand(outer_, inner_, c);
        return;
    }
    }
    if (outer_.size() < 3) return;
    glm::vec2 lo, hi;
    mapAll(m, outer_, lo, hi);
    if (!view.overlaps(lo, hi)) return;
    canvas.fillConvex(outer_, c);
}

} // namespace engine
