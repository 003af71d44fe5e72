#include "engine/ui/label.h"

#include "engine/ui/text_cache.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Label::fit(float boxW, float boxH, int& px) {
    TextCache& cache = TextCache::shared();
    int laidOut = -1;
    auto layoutAt = [&](int size) {
        if (size == laidOut) return;
        lines_ = cache.wrap(text_, size, bold_, wrap_ ? static_cast<int>(boxW) : 0);
        laidOut = size;
    };
    // How much the text at this size must shrink to fit its box: 1 when it fits.
    auto shrinkFactor = [&](int size) {
        layoutAt(size);
        int widest = 0;
        for (const auto& l : lines_) widest = std::max(widest, cache.measure(l, size, bold_));
        const float height =
            static_cast<float>(cache.lineSkip(size, bold_) * static_cast<int>(lines_.size()));
        float factor = 1.0f;
        if (widest > boxW + 0.5f) factor = std::min(factor, boxW / static_cast<float>(widest));
        // Height only counts for text meant to span lines: a one-line label's box is often set
        // smaller than the font's line skip and should not shrink for it.
        if ((wrap_ || lines_.size() > 1) && height > boxH + 0.5f) factor = std::min(factor, boxH / height);
        return factor;
    };
    layoutAt(px);
    if (!shrink_) return;
    float factor = shrinkFactor(px);
    if (factor >= 1.0f) return;
    // A few rounds: wrapping at a smaller size can change the line count.
    int tooBig = px;
    int fits = 0;
    for (int round = 0; round < 8 && px > 6; ++round) {
        const int next = std::max(6, static_cast<int>(std::floor(static_cast<float>(px) * factor)));
        px = next < px ? next : px - 1;
        factor = shrinkFactor(px);
        if (factor >= 1.0f) {
            fits = px;
            break;
        }
        tooBig = px;
    }
    if (fits == 0) return;
    // A shrink worked out on the height of wrapped lines overshoots once the text fits on fewer
    // lines: look back up for the largest size between the one that fits and the one that did not.
    int lo = fits;
    int hi = tooBig;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (shrinkFactor(mid) >= 1.0f)
            lo = mid;
        else
            hi = mid;
    }
    px = lo;
    layoutAt(px);
}

void Label::draw(UiDrawContext& ctx) {
    drawnPx_ = 0;
    if (text_.empty()) {
        lines_.clear();
        return;
    }
    const Color col = drawColor();
    if (col.a <= 0.0f) return;
    const float s = screenScale();
    const float k = layout().unitPx;
    int px = static_cast<int>(std::lround(fontSize_ * k * s));
    if (px < 1 || s <= 0.0f) return;
    // A label without a width (or height) takes that of its text, placed by its pivot.
    PixelRect r = layout().rect;
    const bool autoW = r.w <= 0.0f, autoH = r.h <= 0.0f;
    float boxW = r.w * s, boxH = r.h * s;
    TextCache& cache = TextCache::shared();
    if (autoW) {
        lines_ = cache.wrap(text_, px, bold_, 0);
        boxW = 0.0f;
        for (const auto& l : lines_) boxW = std::max(boxW, static_cast<float>(cache.measure(l, px, bold_)));
        r.x = -pivot().x * boxW / s;
    } else {
        fit(boxW, autoH ? 1e9f : boxH, px);
    }
    drawnPx_ = px;
    const int outlinePx = outline_ > 0.0f ? std::max(1, static_cast<int>(std::lround(outline_ * k * s))) : 0;
    const float skip = static_cast<float>(cache.lineSkip(px, bold_));
    const float total = skip * static_cast<float>(lines_.size());
    if (autoH) {
        boxH = total;
        r.y = -pivot().y * boxH / s;
    }
    float y = 0.0f;
    if (valign_ == VAlign::Middle)
        y = (boxH - total) * 0.5f;
    else if (valign_ == VAlign::Bottom)
        y = boxH - total;
    const bool aligned = axisAligned();
    Color oc = outlineColor_;
    oc.a *= layout().alpha;
    // Offsets are worked out in screen pixels, then taken back into the widget's own space so that
    // rotated and scaled labels draw the same text.
    auto quad = [&](float ox, float oy, float w, float h) {
        if (aligned) {
            const glm::vec2 origin = glm::vec2(layout().toScreen * glm::vec3(r.x, r.y, 1.0f));
            const glm::vec2 a = glm::round(origin + glm::vec2(ox, oy));
            return std::array<glm::vec2, 4>{a, a + glm::vec2(w, 0), a + glm::vec2(w, h), a + glm::vec2(0, h)};
        }
        return screenCorners({r.x + ox / s, r.y + oy / s, w / s, h / s});
    };
    for (const std::string& line : lines_) {
        const TextImage* img = line.empty() ? nullptr : cache.render(line, px, bold_, outlinePx);
        if (img) {
            float x = 0.0f;
            if (halign_ == HAlign::Center)
                x = (boxW - static_cast<float>(img->width)) * 0.5f;
            else if (halign_ == HAlign::Right)
                x = boxW - static_cast<float>(img->width);
            if (aligned) x = std::round(x);
            const float ly = aligned ? std::round(y) : y;
            if (!img->outline.empty() && oc.a > 0.0f) {
                const float o = static_cast<float>(img->outlinePx);
                ctx.canvas.drawImage(img->outline,
                                     quad(x - o, ly - o, static_cast<float>(img->outline.width()),
                                          static_cast<float>(img->outline.height())),
                                     oc);
            }
            ctx.canvas.drawImage(
                img->fill, quad(x, ly, static_cast<float>(img->width), static_cast<float>(img->height)), col);
        }
        y += skip;
    }
}

} // namespace engine
