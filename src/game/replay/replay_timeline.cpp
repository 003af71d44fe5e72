/*
 * Draws a replay's progress as a rounded bar with a round handle, and turns a press or drag
 * position on it into a seek of the viewer.
 */
#include "game/replay/replay_timeline.h"

#include "engine/render/canvas.h"
#include "game/replay/replay_viewer.h"

#include <algorithm>

namespace game {

float ReplayTimeline::shareAt(glm::vec2 p) const {
    const engine::PixelRect r = screenRect();
    // A bar without width gives 0 instead of dividing by zero. With x 100 and width 200, a point
    // at 150 gives 0.25 and one at 400 is clamped to 1.
    return r.w > 0.0f ? std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
}

void ReplayTimeline::seekTo(glm::vec2 p) {
    if (ReplayViewer* v = viewer.get()) v->seek(static_cast<double>(shareAt(p)) * v->duration());
}

void ReplayTimeline::draw(engine::UiDrawContext& ctx) {
    const engine::PixelRect r = screenRect();
    const engine::Color back = drawColor();
    ctx.canvas.fillRoundedRect(r, r.h * 0.5f, back);
    const ReplayViewer* v = viewer.get();
    const double length = v ? v->duration() : 0.0;
    const float share = length > 0.0 ? static_cast<float>(v->playhead() / length) : 0.0f;
    if (share > 0.0f) ctx.canvas.fillRoundedRect({r.x, r.y, r.w * share, r.h}, r.h * 0.5f, fill);
    // The handle: where a drag picks it up.
    ctx.canvas.fillCircle({r.x + r.w * share, r.y + r.h * 0.5f}, r.h * 0.9f, engine::Color{1, 1, 1, 1});
}

} // namespace game
