#pragma once

#include "engine/ui/widget.h"

#include <string>

namespace engine {

struct SpriteFrame;

// A named sprite of the atlas, tinted by the widget's colour. Sprites with a border are drawn
// sliced (corners kept, edges and middle stretched) so one rounded button fits any size.
class Sprite : public Widget {
public:
    const std::string& spriteName() const { return name_; }
    void setSpriteName(std::string name) { name_ = std::move(name); }
    bool sliced() const { return sliced_; }
    void setSliced(bool on) { sliced_ = on; }
    // Sizes the widget to the sprite's native size.
    void makePixelPerfect();

    void draw(UiDrawContext& ctx) override;

protected:
    const SpriteFrame* frame() const;
    void drawFrame(UiDrawContext& ctx, const SpriteFrame& f, const PixelRect& rect,
                   glm::vec4 uvCrop = {0, 0, 1, 1});

private:
    std::string name_;
    bool sliced_ = true;
};

} // namespace engine
