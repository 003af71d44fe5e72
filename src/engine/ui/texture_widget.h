#pragma once

#include "engine/render/image.h"
#include "engine/ui/widget.h"

namespace engine {

// A whole picture (an item drawn from its template, a loaded PNG) on a widget, tinted by its colour.
class TextureWidget : public Widget {
public:
    const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }
    // Sizes the widget to the picture, at `texelsPerUnit` picture pixels per reference unit.
    void makePixelPerfect(float texelsPerUnit = 1.0f);

    void draw(UiDrawContext& ctx) override;

private:
    Image image_;
};

} // namespace engine
