#pragma once

#include "engine/render/canvas.h"

namespace engine {

// A canvas over pixels in memory, drawn by our own rasteriser: headless runs, screenshots in
// tests, and pictures built at start-up (atlas pages, item pictures). Needs no display and no SDL
// video at all.
class OffscreenCanvas : public Canvas {
public:
    // Throws std::invalid_argument for a size that is not positive.
    OffscreenCanvas(int width, int height);

    // The current contents as an image (for pictures drawn once and reused as textures).
    Image toImage();
};

} // namespace engine
