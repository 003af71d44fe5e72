#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace engine {

class Image;

// Pixels in memory to draw into (0xAARRGGBB words, rows of `width`), and the part of them that may
// change: x in [clipX0, clipX1), y in [clipY0, clipY1), already inside the buffer.
struct BlitTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

enum class BlitPath {
    Best,  // four channels at a time where the machine has SSE2 (every x86-64)
    Plain, // one channel at a time, on any machine: the same bits
};

// Draws an image on a quad whose sides run along the pixel axes (the interface's pictures, text and
// panels), which is most of what a software frame draws. The rasteriser's textured triangles sample
// every pixel from scratch; here the texel columns and weights are worked out once per quad and
// the rows reuse them, and texels that are clear or the same all round skip the filtering.
// It covers the same pixels as the two triangles of the quad (centres inside, right and bottom
// edges open), with the same bilinear filter clamped at the image's borders, the same tint and the
// same blending, to within one step of rounding in a channel.
//
// Corners are top-left, top-right, bottom-right, bottom-left (a mirrored quad swaps them); `uv`
// picks the part of the image (x, y, w, h in 0..1); `tint` is 8-bit straight alpha.
// Returns false, drawing nothing, when the quad is not axis-aligned: the caller draws it as
// triangles then. True also when nothing was left to draw (clipped away, empty).
bool blitImage(const BlitTarget& target, const Image& image, const std::array<glm::vec2, 4>& corners,
               const std::array<std::uint8_t, 4>& tint, glm::vec4 uv, BlitPath path = BlitPath::Best);

} // namespace engine
