#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Image;

// One corner of a triangle as the canvas queues it: pixel position (y down), 8-bit straight-alpha
// colour, and the texture coordinate when the triangle carries an image.
struct CanvasVertex {
    glm::vec2 pos;
    std::uint8_t r, g, b, a;
    glm::vec2 uv;
};

// Draws triangles into 32-bit pixels in memory (0xAARRGGBB), for canvases without a GPU.
// SDL's own software renderer cuts vertices to whole pixels and builds a scratch surface for
// every blended triangle, which made a busy frame take tens of milliseconds; this one keeps
// sub-pixel positions (so a one-pixel feathered rim stays one pixel), walks only the pixels a
// triangle covers, and blends in place. Coverage follows pixel centres with a consistent rule on
// shared edges, so the triangles of one shape neither overlap nor leave cracks and a
// see-through shape shows no seams.
class Rasterizer {
public:
    Rasterizer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);

    // The clip is in whole pixels; a clip outside the buffer is cut to it.
    void setClip(int x, int y, int w, int h);
    void clearClip();

    void clear(const std::array<std::uint8_t, 4>& rgba);
    // Pixel-aligned (the rectangle's edges are rounded to whole pixels), blended unless opaque.
    void fillRect(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& rgba);
    void drawTriangles(std::span<const CanvasVertex> vertices, std::span<const int> indices,
                       const Image* texture = nullptr);
    // A convex outline in one flat colour. Its edges follow the same rule as the triangles', so
    // neighbouring outlines and triangles that share points fit without overlap or cracks.
    void fillConvex(std::span<const glm::vec2> outline, const std::array<std::uint8_t, 4>& rgba);
    // The same with an alpha that changes linearly over the canvas: alpha(p) = alpha0 +
    // dot(p, alphaSlope), 0..255, clamped (a feathered rim is one of these per edge).
    void fillConvexRamp(std::span<const glm::vec2> outline, const std::array<std::uint8_t, 3>& rgb,
                        float alpha0, glm::vec2 alphaSlope);

    // A convex outline with a feathered rim in one pass. `outer.clear` is the outline moved out to
    // where alpha reaches 0, `outer.solid` moved in to where it is full, and `outer.ramps[i]` the
    // alpha plane (a0, slope.x, slope.y: alpha(p) = a0 + dot(p, slope)) of the rim piece between
    // points i and i + 1. An optional hole has the same three, its rim fading towards the hole.
    // It covers the pixels, with the alphas to a rounding step, that fillConvex of the solid
    // outline and fillConvexRamp of each rim piece would, when the pieces meet at the bisectors of the
    // outline's corners (no corner cut short, no edge turned over by moving it in); a caller
    // whose outline is not like that draws it in pieces.
    struct Rim {
        std::span<const glm::vec2> clear;
        std::span<const glm::vec2> solid;
        std::span<const glm::vec3> ramps;
    };
    void fillFeathered(const Rim& outer, const Rim* hole, const std::array<std::uint8_t, 4>& rgba);

    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    template <typename SpanFn> void scanConvex(std::span<const glm::vec2> outline, SpanFn&& span);
    template <bool kHole>
    void featherRows(const Rim& outer, const Rim* hole, const std::array<std::uint8_t, 4>& rgba);
    void triangle(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c, const Image* texture);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
};

} // namespace engine
