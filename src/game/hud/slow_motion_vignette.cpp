#include "game/hud/slow_motion_vignette.h"

#include "engine/render/canvas.h"

#include <algorithm>

namespace game {

void SlowMotionVignette::draw(engine::UiDrawContext& ctx) {
    const engine::Color col = drawColor();
    if (col.a <= 0.0f || bands < 1) return;
    const engine::PixelRect r = screenRect();
    const float step = depth * layout().unitPx * screenScale() / static_cast<float>(bands);
    // Each band is a frame of the same faint colour, the outer ones covered by more of them.
    const float each = col.a / static_cast<float>(bands);
    const engine::Color band{col.r, col.g, col.b, each};
    for (int i = 1; i <= bands; ++i) {
        const float d = std::min(step * static_cast<float>(i), std::min(r.w, r.h) * 0.5f);
        ctx.canvas.fillRect({r.x, r.y, r.w, d}, band);
        ctx.canvas.fillRect({r.x, r.y + r.h - d, r.w, d}, band);
        ctx.canvas.fillRect({r.x, r.y + d, d, r.h - 2.0f * d}, band);
        ctx.canvas.fillRect({r.x + r.w - d, r.y + d, d, r.h - 2.0f * d}, band);
    }
}

} // namespace game
