/*
 * Draws the filled share of a sprite in one of several ways. An empty fill draws nothing and a
 * full one is left to Sprite::draw. A radial fill draws a copy of the pixels with the rest of the
 * sweep made transparent, cached between calls. Straight fills crop the picture, or clip it when
 * it is sliced.
 */
#include "engine/ui/filled_sprite.h"

#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Half a degree per step; smaller changes of the amount reuse the cached image.
constexpr int kRadialSteps = 720;
constexpr float kTwoPi = 6.28318530718f;
} // namespace

void FilledSprite::setFillAmount(float amount) {
    // std::clamp would let NaN through. Infinity also becomes 0, not 1.
    amount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void FilledSprite::draw(UiDrawContext& ctx) {
    const SpriteFrame* f = frame();
    if (!f || amount_ <= 0.0f) return;
    if (amount_ >= 1.0f) {
        Sprite::draw(ctx);
        return;
    }
    const PixelRect r = layout().rect;
    if (method_ == Method::Radial) {
        const Image& img = radialImage(*f);
        auto c = screenCorners(r);
        ctx.canvas.drawImage(img, c, drawColor());
        return;
    }
    PixelRect part = r;
    glm::vec4 crop{0, 0, 1, 1};
    if (method_ == Method::Horizontal) {
        part.w = r.w * amount_;
        // An inverted quarter of a 200-wide bar at x = 100 is 50 wide, starts at 250 and takes its
        // picture from 0.75 onwards.
        if (invert_) part.x = r.x + r.w - part.w;
        crop = {invert_ ? 1.0f - amount_ : 0.0f, 0.0f, amount_, 1.0f};
    } else {
        part.h = r.h * amount_;
        if (invert_) part.y = r.y + r.h - part.h;
        crop = {0.0f, invert_ ? 1.0f - amount_ : 0.0f, 1.0f, amount_};
    }
    if (!(sliced() && f->sliced())) {
        drawFrame(ctx, *f, part, crop);
        return;
    }
    // A sliced bar keeps its round ends: the whole bar is drawn and clipped to the filled part.
    const auto previous = ctx.clip;
    const auto c = screenCorners(part);
    glm::vec2 mn = c[0], mx = c[0];
    for (auto p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Rounds the edges, not the width: 10.4 to 20.6 becomes 10 to 21, so the clip lands on whole
    // pixels.
    PixelRect clip{std::round(mn.x), std::round(mn.y), std::round(mx.x) - std::round(mn.x),
                   std::round(mx.y) - std::round(mn.y)};
    // Intersects with the clip already in force, so the bar stays inside its surroundings; a
    // negative overlap becomes zero and nothing is drawn.
    if (previous) {
        const float x0 = std::max(clip.x, previous->x), y0 = std::max(clip.y, previous->y);
        const float x1 = std::min(clip.x + clip.w, previous->x + previous->w);
        const float y1 = std::min(clip.y + clip.h, previous->y + previous->h);
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    if (clip.w > 0 && clip.h > 0) {
        ctx.setClip(clip);
        drawFrame(ctx, *f, r);
        ctx.setClip(previous);
    }
}

const Image& FilledSprite::radialImage(const SpriteFrame& f) {
    const int step = static_cast<int>(std::round(amount_ * kRadialSteps));
    // radialStep_ starts at -1, which no amount produces, so the first call builds the image.
    if (step == radialStep_ && invert_ == radialInvert_ && radialPage_ == f.page.key() &&
        radialTexels_ == f.texels)
        return radial_;
    radialStep_ = step;
    radialInvert_ = invert_;
    radialPage_ = f.page.key();
    radialTexels_ = f.texels;
    const int w = f.texels.z, h = f.texels.w;
    const auto& src = f.page.pixels();
    const int pw = f.page.width();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // Uses the rounded step rather than amount_, so the image depends only on the values compared
    // above.
    const float limit = static_cast<float>(step) / kRadialSteps * kTwoPi;
    const float cx = w * 0.5f, cy = h * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t s = (static_cast<std::size_t>(f.texels.y + y) * pw + f.texels.x + x) * 4;
            const std::size_t d = (static_cast<std::size_t>(y) * w + x) * 4;
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Negating dx mirrors the angle, which makes the sweep run counter-clockwise.
            float a = std::atan2(invert_ ? -dx : dx, -dy); // 0 at twelve o'clock, growing clockwise
            if (a < 0) a += kTwoPi;
            // About one texel of soft edge along the sweep's leading line.
            const float radius = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
            // Angle times radius is a distance in texels. On the line itself cover is 0.5; 0.02
            // radians past it at radius 10 gives 0.3.
            const float cover = std::clamp((limit - a) * radius + 0.5f, 0.0f, 1.0f);
            out[d] = src[s];
            out[d + 1] = src[s + 1];
            out[d + 2] = src[s + 2];
            out[d + 3] = static_cast<std::uint8_t>(std::lround(src[s + 3] * cover));
        }
    radial_ = Image(w, h, std::move(out));
    return radial_;
}

} // namespace engine
