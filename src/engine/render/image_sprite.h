#pragma once

#include "engine/core/color.h"
#include "engine/render/drawable.h"
#include "engine/render/image.h"

#include <glm/glm.hpp>

namespace engine {

// A picture on a scene object, `size` units across, following its transform. `pivot` is the
// point of the picture on the object's origin ((0.5, 0.5) the centre, (0, 0) the bottom left);
// `uv` picks a part of the image (x, y, w, h in 0..1, y down), for atlas pages.
class ImageSprite : public Drawable {
public:
    Image image;
    Color tint;
    float alpha = 1.0f;
    glm::vec2 size{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 pivot{0.5f};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};

    void draw(Canvas& canvas, const View& view) override;
};

} // namespace engine
