/*
 * Fills a panel's rectangle with its colour, and draws nothing when the background is off or fully
 * transparent.
 */
#include "engine/ui/panel.h"

namespace engine {

void Panel::draw(UiDrawContext& ctx) {
    if (!background_) return;
    const Color col = drawColor();
    if (col.a <= 0.0f) return;
    if (axisAligned()) {
        const PixelRect r = screenRect();
        if (radius_ > 0.0f)
            ctx.canvas.fillRoundedRect(r, radius_ * layout().unitPx * screenScale(), col);
        else
            ctx.canvas.fillRect(r, col);
        return;
    }
    // Off-axis panels get square corners: radius_ is not used here.
    const auto c = screenCorners(layout().rect);
    ctx.canvas.fillConvex(c, col);
}

} // namespace engine
