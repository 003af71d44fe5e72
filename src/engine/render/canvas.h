#pragma once

#include "engine/core/color.h"
#include "engine/render/rasterizer.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Image;

// An axis-aligned rectangle in pixels, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
};

// One 8-bit RGBA pixel as read back from a canvas.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Where things are drawn, in pixels with y down: a window's back buffer or pixels in memory.
// Every shape is filled with triangles whose rim fades to transparent over `feather` pixels, because
// SDL's renderers have no anti-aliasing of their own; one pixel reads as a clean edge, a wider
// feather as a soft shadow. A canvas draws either through a GPU renderer (SDL_RenderGeometry) or
// with our own rasteriser into memory (headless runs, screenshots, windows without a GPU); the
// drawing calls are the same. Untextured triangles are batched and sent in one go when something
// else (a texture, a clear, a read-back) needs the queue in order.
class Canvas {
public:
    static constexpr float kFeather = 1.0f;

    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Size of the drawing surface in pixels (the drawable size of a high-DPI window).
    int width() const;
    int height() const;
    glm::vec2 size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }

    void clear(Color color);
    // Fills `area` (the whole canvas by default) with a top-to-bottom gradient.
    void fillVerticalGradient(Color top, Color bottom, std::optional<PixelRect> area = std::nullopt);
    // A pixel-aligned rectangle without feathering (backgrounds, UI panels).
    void fillRect(const PixelRect& rect, Color color);

    // A convex outline in either winding. Non-convex outlines draw wrongly; callers validate.
    void fillConvex(std::span<const glm::vec2> outline, Color color, float feather = kFeather);
    // The band between two closed outlines of the same point count (a ring, a hollow ellipse).
    void fillBand(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, Color color,
                  float feather = kFeather);
    void fillCircle(glm::vec2 center, float radius, Color color, float feather = kFeather);
    void fillRoundedRect(const PixelRect& rect, float radius, Color color, float feather = kFeather);
    void fillRing(glm::vec2 center, float outerRadius, float thickness, Color color,
                  float feather = kFeather);
    void drawLine(glm::vec2 a, glm::vec2 b, float width, Color color, bool roundCaps = false);
    // An image on a quad: corners top-left, top-right, bottom-right, bottom-left; `uv` picks the
    // part of the image (x, y, w, h in 0..1), for atlas entries.
    void drawImage(const Image& image, const std::array<glm::vec2, 4>& corners, Color tint = {},
                   glm::vec4 uv = {0, 0, 1, 1});

    // Restricts drawing to a rectangle (scroll views); nothing turns it off again.
    void setClip(std::optional<PixelRect> clip);

    // Sends the queued triangles to the renderer.
    void flush();
    // Sends them and waits until the renderer has drawn everything (benchmarks, read-backs).
    void finish();

    // The pixels as 8-bit RGBA, rows top to bottom.
    std::vector<std::uint8_t> readPixels();
    Pixel pixel(int x, int y);
    // Writes the current contents as PNG. Returns false (and logs why) when it cannot.
    bool savePng(const std::string& path);

    // Counts since the last reset (benchmarks, tests); the renderer resets them every frame. In
    // memory, a scanline piece (an inside, a rim quad) counts as the triangles it replaces.
    struct Stats {
        int triangles = 0;
        int batches = 0;
    };
    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

    // How many straight pieces make a circle of this radius in pixels look round.
    static int circleSegments(float radiusPx);

protected:
    // Draws through an SDL renderer (which the owner keeps alive longer than the canvas's
    // textures: see releaseTextures).
    explicit Canvas(SDL_Renderer* renderer);
    // Draws into pixels in memory of this size.
    Canvas(int width, int height);
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Owners call this before they destroy the renderer: textures die with their renderer.
    void releaseTextures();
    // The memory canvas's pixels (0xAARRGGBB), or nothing for a renderer canvas.
    const Rasterizer* raster() const { return raster_.get(); }
    void resizeRaster(int width, int height);

private:
    using Vertex = CanvasVertex;
    struct CachedTexture;

    int addVertex(glm::vec2 pos, const std::array<std::uint8_t, 4>& rgba);
    // One piece of a feathered rim drawn in memory: the quad between an edge moved h inwards
    // (inA, inB) and h outwards (outB, outA).
    void rampQuad(glm::vec2 inA, glm::vec2 inB, glm::vec2 outB, glm::vec2 outA, glm::vec2 edgePoint,
                  glm::vec2 outward, float h, const std::array<std::uint8_t, 4>& rgba);
    // A feathered band drawn by the rasteriser in one pass over its rows; false (nothing drawn)
    // when its rims do not meet as the one-pass fill needs, and the pieces must draw it.
    bool fillBandInOnePass(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, float h,
                           const std::array<std::uint8_t, 4>& full);
    void addTriangle(int a, int b, int c);
    SDL_Texture* textureFor(const Image& image);

    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Rasterizer> raster_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    // Scratch buffers reused across shapes so that drawing allocates nothing once warmed up.
    std::vector<glm::vec2> scratchA_, scratchB_, scratchC_;
    // The outline a primitive builds before it is filled (kept apart from the fill's scratch).
    std::vector<glm::vec2> shapeOutline_;
    // A rim's alpha planes and a band's four lines, for the rasteriser's one-pass fill.
    std::vector<glm::vec3> ramps_;
    // The outward normals of an outline's edges (and of a band's inner outline).
    std::vector<glm::vec2> edgeNormals_, innerEdgeNormals_;
    std::vector<glm::vec2> bandLines_;
    std::vector<std::unique_ptr<CachedTexture>> textures_;
    // The clip as last set (x, y, w, h), for the in-memory image path, which draws past the
    // rasteriser; the rasteriser forgets its clip on a resize, and so does this.
    std::optional<std::array<int, 4>> rasterClip_;
    Stats stats_;
};

} // namespace engine
