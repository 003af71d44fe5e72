/*
 * Places a sprite by turning its size, pivot and offset into four screen corners, then hands them
 * to the canvas unless the result would be invisible or off view.
 */
#include "engine/render/image_sprite.h"

#include "engine/render/canvas.h"

#include <algorithm>
#include <array>

namespace engine {

void ImageSprite::draw(Canvas& canvas, const View& view) {
    if (image.empty()) return;
    Color c = tint;
    c.a *= std::clamp(alpha, 0.0f, 1.0f);
    if (c.a <= 0.0f) return;
    const Affine2 m = localToScreen(view) * Affine2::translation(offset);
    const glm::vec2 lo = -pivot * size;
    const glm::vec2 hi = lo + size;
    // Local y points up, so the hi.y corners lead, giving top-left, top-right, bottom-right,
    // bottom-left.
    const std::array<glm::vec2, 4> corners{m.apply({lo.x, hi.y}), m.apply({hi.x, hi.y}),
                                           m.apply({hi.x, lo.y}), m.apply({lo.x, lo.y})};
    glm::vec2 bmin = corners[0], bmax = corners[0];
    for (const glm::vec2 p : corners) {
        bmin = glm::min(bmin, p);
        bmax = glm::max(bmax, p);
    }
    if (!view.overlaps(bmin, bmax)) return;
    canvas.drawImage(image, corners, c, uv);
}

} // namespace engine
