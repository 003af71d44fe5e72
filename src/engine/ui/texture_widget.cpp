/*
 * Draws a whole image over the widget's rectangle and can derive its size: 200 pixels at 2 per
 * unit give 100.
 */
#include "engine/ui/texture_widget.h"

namespace engine {

void TextureWidget::makePixelPerfect(float tpu) {
    if (image_.empty() || tpu <= 0.0f) return;
    setSize({static_cast<float>(image_.width()) / tpu, static_cast<float>(image_.height()) / tpu});
}

void TextureWidget::draw(UiDrawContext& ctx) {
    if (image_.empty()) return;
    ctx.canvas.drawImage(image_, screenCorners(layout().rect), drawColor());
}

} // namespace engine
