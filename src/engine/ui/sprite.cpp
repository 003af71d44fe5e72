#include "engine/ui/sprite.h"

#include "engine/core/log.h"
#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

const SpriteFrame* Sprite::frame() const {
    if (name_.empty()) return nullptr;
    const SpriteFrame* f = SpriteAtlas::shared().find(name_);
    if (!f) {
        // Once per name: a missing picture is a content slip, not worth a line every frame.
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(name_).second) Log::warn("ui: no sprite named \"{}\"", name_);
    }
    return f;
}

void Sprite::makePixelPerfect() {
    if (const SpriteFrame* f = frame()) setSize(f->size);
}

void Sprite::draw(UiDrawContext& ctx) {
    if (const SpriteFrame* f = frame()) drawFrame(ctx, *f, layout().rect);
}

// `uvCrop` picks part of the frame (0..1 of it) for fills of simple sprites.
void Sprite::drawFrame(UiDrawContext& ctx, const SpriteFrame& f, const PixelRect& r, glm::vec4 crop) {
    const Color col = drawColor();
    if (col.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    const glm::vec4 uv{f.uv.x + crop.x * f.uv.z, f.uv.y + crop.y * f.uv.w, crop.z * f.uv.z, crop.w * f.uv.w};
    const bool aligned = axisAligned();
    if (!(sliced_ && f.sliced())) {
        auto c = screenCorners(r);
        if (aligned) {
            const glm::vec2 a = glm::round(c[0]), b = glm::round(c[2]);
            c = {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)};
        }
        ctx.canvas.drawImage(f.page, c, col, uv);
        return;
    }
    // Nine pieces. Borders are in reference units; when the widget is smaller than its two
    // borders they shrink together so the corners still meet.
    float bl = f.border.x * layout().unitPx, bt = f.border.y * layout().unitPx;
    float br = f.border.z * layout().unitPx, bb = f.border.w * layout().unitPx;
    if (bl + br > r.w) {
        const float k = r.w / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bt + bb > r.h) {
        const float k = r.h / (bt + bb);
        bt *= k;
        bb *= k;
    }
    const float pw = static_cast<float>(f.page.width()), ph = static_cast<float>(f.page.height());
    const float ul = f.border.x * f.texelsPerUnit / pw, ur = f.border.z * f.texelsPerUnit / pw;
    const float vt = f.border.y * f.texelsPerUnit / ph, vb = f.border.w * f.texelsPerUnit / ph;
    float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
    float ys[4] = {r.y, r.y + bt, r.y + r.h - bb, r.y + r.h};
    const float us[4] = {f.uv.x, f.uv.x + ul, f.uv.x + f.uv.z - ur, f.uv.x + f.uv.z};
    const float vs[4] = {f.uv.y, f.uv.y + vt, f.uv.y + f.uv.w - vb, f.uv.y + f.uv.w};
    const glm::mat3& m = layout().toScreen;
    if (aligned) {
        // Whole pixels on screen, so neighbouring pieces neither gap nor overlap.
        for (float& x : xs) x = std::round(m[0][0] * x + m[2][0]);
        for (float& y : ys) y = std::round(m[1][1] * y + m[2][1]);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            std::array<glm::vec2, 4> c;
            if (aligned) {
                c = {glm::vec2(xs[i], ys[j]), glm::vec2(xs[i + 1], ys[j]), glm::vec2(xs[i + 1], ys[j + 1]),
                     glm::vec2(xs[i], ys[j + 1])};
            } else {
                c = screenCorners({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
            }
            ctx.canvas.drawImage(f.page, c, col, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        }
}

} // namespace engine
