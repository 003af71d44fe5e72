/*
 * Fills one hexagon for each active child of the component's transform, taking the child's matrix
 * straight to screen space. draw() has the helper write six corners into points_, skips the piece
 * if their bounding box misses the view, fills it, and may then reuse the same buffer for an inner
 * hexagon.
 */
#include "game/presentation/hexagon_pieces.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
void hexagon(const engine::Affine2& m, float radius, std::vector<glm::vec2>& out) {
    out.clear();
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        out.push_back(m.apply({radius * std::cos(a), radius * std::sin(a)}));
    }
}
} // namespace

void HexagonPieces::draw(engine::Canvas& canvas, const engine::View& view) {
    if (colors.empty()) return;
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const engine::Transform& t = transform();
    const engine::Affine2 toScreen = view.worldToScreen();
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::Transform& piece = t.child(i);
        if (!piece.object().activeSelf()) continue;
        const engine::Affine2 m = toScreen * engine::Affine2::fromMatrix(piece.localToWorldMatrix());
        hexagon(m, 1.0f, points_);
        glm::vec2 lo = points_.front(), hi = points_.front();
        for (const glm::vec2& p : points_) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (!view.overlaps(lo, hi)) continue;
        // i counts inactive children too, so hiding one piece leaves the colours of the others as
        // they were.
        engine::Color c = colors[static_cast<std::size_t>(i) % colors.size()];
        c.a *= a;
        canvas.fillConvex(points_, c);
        // With innerEvery 3, pieces 0, 3 and 6 get one. The test against 0 has to come first, as i
        // % 0 is undefined.
        if (innerEvery > 0 && i % innerEvery == 0) {
            hexagon(m, innerSize, points_);
            engine::Color inner = innerColor;
            inner.a *= a * 0.8f;
            canvas.fillConvex(points_, inner);
        }
    }
}

} // namespace game
