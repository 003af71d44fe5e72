#include "engine/render/canvas.h"

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/image_blit.h"
#include "engine/render/outline.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::array<std::uint8_t, 4> toRgba(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color scaledAlpha(Color c, float factor) {
    c.a *= factor;
    return c;
}

// Signed area, positive when the outline turns counter-clockwise in y-up terms.
float signedArea(std::span<const glm::vec2> p) {
    float a = 0.0f;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const glm::vec2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Copies the outline without repeated points (zero-length edges have no normal).
void dedupe(std::span<const glm::vec2> in, std::vector<glm::vec2>& out) {
    out.clear();
    for (const glm::vec2 p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            out.clear();
            return;
        }
        if (out.empty() || glm::dot(p - out.back(), p - out.back()) > 1e-4f) out.push_back(p);
    }
    while (out.size() > 1 && glm::dot(out.front() - out.back(), out.front() - out.back()) <= 1e-4f)
        out.pop_back();
}

// Per-vertex offset directions that move every edge outwards by one unit: the average of the two
// edge normals, lengthened at corners (a mitre), but never past twice the width so that a sharp
// point does not grow a spike. `edges` gets each edge's outward unit normal (edge i from point i
// to i + 1; zero for a zero-length edge), which the rim's alpha planes are made of.
void vertexNormals(std::span<const glm::vec2> p, std::vector<glm::vec2>& out, std::vector<glm::vec2>& edges) {
    const std::size_t n = p.size();
    const float orient = signedArea(p) >= 0.0f ? 1.0f : -1.0f;
    out.resize(n);
    edges.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 d = p[i + 1 == n ? 0 : i + 1] - p[i];
        const float len = std::sqrt(glm::dot(d, d));
        edges[i] = len > 0.0f ? orient * glm::vec2(d.y, -d.x) / len : glm::vec2(0.0f);
    }
    glm::vec2 prev = edges[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 next = edges[i];
        glm::vec2 m = (prev + next) * 0.5f;
        const float d2 = glm::dot(m, m);
        m = d2 > 1e-6f ? m / std::max(d2, 0.25f) : next;
        out[i] = m;
        prev = next;
    }
}

} // namespace

struct Canvas::CachedTexture {
    std::weak_ptr<const void> identity;
    const void* key = nullptr;
    std::uint64_t version = 0;
    SDL_Texture* texture = nullptr;
    ~CachedTexture() {
        if (texture) SDL_DestroyTexture(texture);
    }
};

Canvas::Canvas(int width, int height) : raster_(std::make_unique<Rasterizer>(width, height)) {}

void Canvas::resizeRaster(int width, int height) {
    if (raster_ && (raster_->width() != width || raster_->height() != height)) {
        raster_->resize(width, height);
        rasterClip_.reset();
    }
}

Canvas::Canvas(SDL_Renderer* renderer) : renderer_(renderer) {}

Canvas::~Canvas() = default;

void Canvas::releaseTextures() {
    vertices_.clear();
    indices_.clear();
    textures_.clear();
}

int Canvas::width() const {
    if (raster_) return raster_->width();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Canvas::height() const {
    if (raster_) return raster_->height();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int Canvas::circleSegments(float radiusPx) {
    // Enough pieces that the flat between two points strays less than a quarter of a pixel.
    constexpr float kTolerance = 0.25f;
    if (!(radiusPx > kTolerance)) return 8;
    const float step = 2.0f * std::acos(1.0f - kTolerance / radiusPx);
    const int n = static_cast<int>(std::ceil(2.0f * 3.14159265f / step));
    return std::clamp(n, 8, 160);
}

int Canvas::addVertex(glm::vec2 pos, const std::array<std::uint8_t, 4>& rgba) {
    vertices_.push_back({pos, rgba[0], rgba[1], rgba[2], rgba[3], {0.0f, 0.0f}});
    return static_cast<int>(vertices_.size()) - 1;
}

void Canvas::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    ++stats_.triangles;
}

void Canvas::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    ++stats_.batches;
    if (raster_) {
        raster_->drawTriangles(vertices_, indices_);
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Vertex& v0 = vertices_.front();
    SDL_RenderGeometryRaw(renderer_, nullptr, &v0.pos.x, sizeof(Vertex),
                          reinterpret_cast<const SDL_Color*>(&v0.r), sizeof(Vertex), &v0.uv.x, sizeof(Vertex),
                          static_cast<int>(vertices_.size()), indices_.data(),
                          static_cast<int>(indices_.size()), sizeof(int));
    vertices_.clear();
    indices_.clear();
}

void Canvas::finish() {
    flush();
    if (renderer_) SDL_RenderFlush(renderer_);
}

void Canvas::clear(Color color) {
    vertices_.clear();
    indices_.clear();
    const auto c = toRgba(color);
    if (raster_) {
        raster_->clear(c);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
    SDL_RenderClear(renderer_);
}

void Canvas::fillRect(const PixelRect& rect, Color color) {
    if (color.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
    flush();
    const auto c = toRgba(color);
    if (raster_) {
        raster_->fillRect(rect.x, rect.y, rect.w, rect.h, c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, c[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void Canvas::fillVerticalGradient(Color top, Color bottom, std::optional<PixelRect> area) {
    const PixelRect r = area.value_or(PixelRect{0, 0, size().x, size().y});
    const int y0 = static_cast<int>(std::floor(r.y));
    const int y1 = static_cast<int>(std::ceil(r.y + r.h));
    if (y1 <= y0 || r.w <= 0.0f) return;
    flush();
    // One rectangle per run of rows that come out the same in 8 bits: as smooth as the pixels
    // allow, and far cheaper for the software renderer than a gradient of triangles.
    auto rowColor = [&](int y) {
        const float t = std::clamp((static_cast<float>(y) + 0.5f - r.y) / r.h, 0.0f, 1.0f);
        return toRgba({top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                       top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t});
    };
    int runStart = y0;
    auto runColor = rowColor(y0);
    for (int y = y0 + 1; y <= y1; ++y) {
        const auto c = y < y1 ? rowColor(y) : runColor;
        if (y < y1 && c == runColor) continue;
        const SDL_FRect band{r.x, static_cast<float>(runStart), r.w, static_cast<float>(y - runStart)};
        if (raster_) {
            raster_->fillRect(band.x, band.y, band.w, band.h, runColor);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_,
                                       runColor[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, runColor[0], runColor[1], runColor[2], runColor[3]);
            SDL_RenderFillRectF(renderer_, &band);
        }
        runStart = y;
        runColor = c;
    }
}

namespace {

// The alpha plane of a feathered rim piece: full alpha on the edge moved h inwards, none on the
// edge moved h outwards, linear across (a0, slope.x, slope.y).
glm::vec3 rampPlane(glm::vec2 edgePoint, glm::vec2 outward, float h, float full) {
    const float k = -full / (2.0f * h);
    const glm::vec2 slope = outward * k;
    return {full * 0.5f - k * glm::dot(edgePoint, outward), slope.x, slope.y};
}

// Whether a feathered outline's rim pieces meet along the bisectors of its corners, so that the
// one-pass fill draws it as the pieces would: no corner so sharp that its mitre was cut short,
// and no edge that moving it in by half the feather turned over (an outline thinner than that).
bool rimMeetsAtBisectors(std::span<const glm::vec2> outline, std::span<const glm::vec2> solid,
                         std::span<const glm::vec3> ramps) {
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        // The slopes are the edges' normals, all scaled alike: a turn over 120 degrees at a corner
        // is where its mitre would be longer than twice the rim.
        const glm::vec2 a(ramps[i].y, ramps[i].z), b(ramps[j].y, ramps[j].z);
        if (!(glm::dot(a, b) > -0.49f * glm::dot(a, a))) return false;
        if (!(glm::dot(solid[j] - solid[i], outline[j] - outline[i]) > 0.0f)) return false;
    }
    return true;
}

} // namespace

void Canvas::rampQuad(glm::vec2 inA, glm::vec2 inB, glm::vec2 outB, glm::vec2 outA, glm::vec2 edgePoint,
                      glm::vec2 outward, float h, const std::array<std::uint8_t, 4>& rgba) {
    // Full alpha on the inner line, none on the outer one, linear across: the lines are the
    // edge moved h in and h out, so alpha is a plane and one convex fill draws the quad.
    const std::array<glm::vec2, 4> quad{inA, inB, outB, outA};
    const glm::vec3 p = rampPlane(edgePoint, outward, h, rgba[3]);
    raster_->fillConvexRamp(quad, {rgba[0], rgba[1], rgba[2]}, p.x, {p.y, p.z});
}

void Canvas::fillConvex(std::span<const glm::vec2> outline, Color color, float feather) {
    if (color.a <= 0.0f) return;
    if (raster_) flush();
    dedupe(outline, scratchA_);
    const std::size_t n = scratchA_.size();
    if (n < 3) return;
    const auto full = toRgba(color);
    auto clear = full;
    clear[3] = 0;
    if (feather <= 0.0f) {
        if (raster_) {
            raster_->fillConvex(scratchA_, full);
            return;
        }
        const int base = static_cast<int>(vertices_.size());
        for (const glm::vec2 p : scratchA_) addVertex(p, full);
        for (std::size_t i = 1; i + 1 < n; ++i)
            addTriangle(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
        return;
    }
    vertexNormals(scratchA_, scratchB_, edgeNormals_);
    const float h = feather * 0.5f;
    if (raster_) {
        // In memory the inside is one scanline fill and each rim piece one more; a fan of
        // triangles would cost a row set-up for every row each long thin triangle spans.
        scratchC_.resize(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            scratchC_[i] = scratchA_[i] - scratchB_[i] * h;
            scratchC_[n + i] = scratchA_[i] + scratchB_[i] * h;
        }
        const std::span<const glm::vec2> solid(scratchC_.data(), n), clearLine(scratchC_.data() + n, n);
        ramps_.resize(n);
        for (std::size_t i = 0; i < n; ++i) ramps_[i] = rampPlane(scratchA_[i], edgeNormals_[i], h, full[3]);
        stats_.triangles += static_cast<int>(3 * n);
        // One pass over the rows when it draws the same; the pieces otherwise.
        if (rimMeetsAtBisectors(scratchA_, solid, ramps_)) {
            raster_->fillFeathered({clearLine, solid, ramps_}, nullptr, full);
            return;
        }
        raster_->fillConvex(solid, full);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const glm::vec3 p = ramps_[i];
            const std::array<glm::vec2, 4> quad{solid[i], solid[j], clearLine[j], clearLine[i]};
            raster_->fillConvexRamp(quad, {full[0], full[1], full[2]}, p.x, {p.y, p.z});
        }
        return;
    }
    const int base = static_cast<int>(vertices_.size());
    // Vertex 2i is the inner (opaque) point of corner i, 2i+1 its outer (clear) point.
    for (std::size_t i = 0; i < n; ++i) {
        addVertex(scratchA_[i] - scratchB_[i] * h, full);
        addVertex(scratchA_[i] + scratchB_[i] * h, clear);
    }
    for (std::size_t i = 1; i + 1 < n; ++i)
        addTriangle(base, base + 2 * static_cast<int>(i), base + 2 * static_cast<int>(i + 1));
    for (std::size_t i = 0; i < n; ++i) {
        const int a = base + 2 * static_cast<int>(i);
        const int b = base + 2 * static_cast<int>((i + 1) % n);
        addTriangle(a, a + 1, b + 1);
        addTriangle(a, b + 1, b);
    }
}

bool Canvas::fillBandInOnePass(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, float h,
                               const std::array<std::uint8_t, 4>& full) {
    const std::size_t n = outer.size();
    // Outer rim: solid | clear, then the hole's: solid | clear, each n points (scratchB_ and
    // scratchC_ hold the two outlines' corner normals, edgeNormals_ and innerEdgeNormals_ their
    // edges').
    bandLines_.resize(4 * n);
    ramps_.resize(2 * n);
    const std::span<glm::vec2> outerSolid(bandLines_.data(), n), outerClear(bandLines_.data() + n, n),
        holeSolid(bandLines_.data() + 2 * n, n), holeClear(bandLines_.data() + 3 * n, n);
    const std::span<glm::vec3> outerRamps(ramps_.data(), n), holeRamps(ramps_.data() + n, n);
    for (std::size_t i = 0; i < n; ++i) {
        outerSolid[i] = outer[i] - scratchB_[i] * h;
        outerClear[i] = outer[i] + scratchB_[i] * h;
        holeSolid[i] = inner[i] + scratchC_[i] * h;
        holeClear[i] = inner[i] - scratchC_[i] * h;
        // The band must keep some solid width everywhere for its spans to come in order.
        if (!(glm::dot(outerSolid[i] - holeSolid[i], outer[i] - inner[i]) > 0.0f)) return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 dOuter = outer[j] - outer[i], dInner = inner[j] - inner[i];
        if (!(glm::dot(dOuter, dOuter) > 0.0f) || !(glm::dot(dInner, dInner) > 0.0f)) return false;
        outerRamps[i] = rampPlane(outer[i], edgeNormals_[i], h, full[3]);
        // The inner rim fades towards the hole, the way its outline's normals point inwards.
        holeRamps[i] = rampPlane(inner[i], -innerEdgeNormals_[i], h, full[3]);
    }
    // Seen from the hole, the hole's rim is an outline of its own whose inside is the hole.
    if (!rimMeetsAtBisectors(outer, outerSolid, outerRamps) ||
        !rimMeetsAtBisectors(inner, holeClear, holeRamps))
        return false;
    const Rasterizer::Rim outerRim{outerClear, outerSolid, outerRamps},
        holeRim{holeClear, holeSolid, holeRamps};
    raster_->fillFeathered(outerRim, &holeRim, full);
    return true;
}

void Canvas::fillBand(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, Color color,
                      float feather) {
    if (color.a <= 0.0f || outer.size() != inner.size() || outer.size() < 3) return;
    const std::size_t n = outer.size();
    vertexNormals(outer, scratchB_, edgeNormals_);
    vertexNormals(inner, scratchC_, innerEdgeNormals_);
    const auto full = toRgba(color);
    auto clear = full;
    clear[3] = 0;
    const float h = std::max(feather, 0.0f) * 0.5f;
    if (raster_) {
        flush();
        if (h > 0.0f && fillBandInOnePass(outer, inner, h, full)) {
            stats_.triangles += static_cast<int>(6 * n);
            return;
        }
        const float orientOuter = signedArea(outer) >= 0.0f ? 1.0f : -1.0f;
        const float orientInner = signedArea(inner) >= 0.0f ? 1.0f : -1.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const glm::vec2 oi = outer[i] - scratchB_[i] * h, oj = outer[j] - scratchB_[j] * h;
            const glm::vec2 ii = inner[i] + scratchC_[i] * h, ij = inner[j] + scratchC_[j] * h;
            const std::array<glm::vec2, 4> solid{oi, oj, ij, ii};
            raster_->fillConvex(solid, full);
            if (h <= 0.0f) continue;
            const glm::vec2 dOuter = outer[j] - outer[i], dInner = inner[j] - inner[i];
            const float lo = glm::dot(dOuter, dOuter), li = glm::dot(dInner, dInner);
            if (lo > 0.0f)
                rampQuad(oi, oj, outer[j] + scratchB_[j] * h, outer[i] + scratchB_[i] * h, outer[i],
                         orientOuter * glm::vec2(dOuter.y, -dOuter.x) / std::sqrt(lo), h, full);
            // The inner rim fades towards the hole, the way its outline's normals point inwards.
            if (li > 0.0f)
                rampQuad(ii, ij, inner[j] - scratchC_[j] * h, inner[i] - scratchC_[i] * h, inner[i],
                         -orientInner * glm::vec2(dInner.y, -dInner.x) / std::sqrt(li), h, full);
        }
        stats_.triangles += static_cast<int>(6 * n);
        return;
    }
    // Four points per step, outside in: outer rim (clear), outer edge, inner edge, inner rim (clear).
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        addVertex(outer[i] + scratchB_[i] * h, clear);
        addVertex(outer[i] - scratchB_[i] * h, full);
        addVertex(inner[i] + scratchC_[i] * h, full);
        addVertex(inner[i] - scratchC_[i] * h, clear);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int a = base + 4 * static_cast<int>(i);
        const int b = base + 4 * static_cast<int>((i + 1) % n);
        for (int k = h > 0.0f ? 0 : 1; k < (h > 0.0f ? 3 : 2); ++k) {
            addTriangle(a + k, a + k + 1, b + k + 1);
            addTriangle(a + k, b + k + 1, b + k);
        }
    }
}

void Canvas::fillCircle(glm::vec2 center, float radius, Color color, float feather) {
    if (!(radius > 0.0f)) return;
    // Below a pixel a disc cannot get smaller on screen, only fainter: keep its coverage instead.
    if (radius < 1.0f) {
        color = scaledAlpha(color, radius * radius);
        radius = 1.0f;
    }
    shapeOutline_.clear();
    outline::ellipse(center, glm::vec2(radius), circleSegments(radius), shapeOutline_);
    fillConvex(shapeOutline_, color, feather);
}

void Canvas::fillRoundedRect(const PixelRect& rect, float radius, Color color, float feather) {
    shapeOutline_.clear();
    outline::roundedRect(rect.min() + glm::vec2(rect.w, rect.h) * 0.5f, {rect.w, rect.h}, radius,
                         circleSegments(radius), shapeOutline_);
    fillConvex(shapeOutline_, color, feather);
}

void Canvas::fillRing(glm::vec2 center, float outerRadius, float thickness, Color color, float feather) {
    if (!(outerRadius > 0.0f) || !(thickness > 0.0f)) return;
    if (thickness >= outerRadius) {
        fillCircle(center, outerRadius, color, feather);
        return;
    }
    if (thickness < 1.0f) {
        color = scaledAlpha(color, thickness);
        thickness = 1.0f;
    }
    const int segments = circleSegments(outerRadius);
    std::vector<glm::vec2> outer, inner;
    outer.reserve(static_cast<std::size_t>(segments));
    inner.reserve(static_cast<std::size_t>(segments));
    outline::ellipse(center, glm::vec2(outerRadius), segments, outer);
    outline::ellipse(center, glm::vec2(std::max(outerRadius - thickness, 0.0f)), segments, inner);
    fillBand(outer, inner, color, feather);
}

void Canvas::drawLine(glm::vec2 a, glm::vec2 b, float width, Color color, bool roundCaps) {
    if (!(width > 0.0f)) return;
    // A hairline keeps one pixel of width and fades instead of breaking into dots.
    if (width < 1.0f) {
        color = scaledAlpha(color, width);
        width = 1.0f;
    }
    shapeOutline_.clear();
    outline::line(a, b, width, roundCaps, circleSegments(width * 0.5f), shapeOutline_);
    fillConvex(shapeOutline_, color, kFeather);
}

SDL_Texture* Canvas::textureFor(const Image& image) {
    std::erase_if(textures_, [](const auto& t) { return t->identity.expired(); });
    for (auto& t : textures_) {
        if (t->key != image.key()) continue;
        if (t->version != image.version()) {
            SDL_UpdateTexture(t->texture, nullptr, image.pixels().data(), image.width() * 4);
            t->version = image.version();
        }
        return t->texture;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.width(), image.height());
    if (!tex) {
        Log::warn("cannot create a {}x{} texture: {}", image.width(), image.height(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, image.pixels().data(), image.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto entry = std::make_unique<CachedTexture>();
    entry->identity = image.identity();
    entry->key = image.key();
    entry->version = image.version();
    entry->texture = tex;
    textures_.push_back(std::move(entry));
    return tex;
}

void Canvas::drawImage(const Image& image, const std::array<glm::vec2, 4>& corners, Color tint,
                       glm::vec4 uv) {
    if (image.empty() || tint.a <= 0.0f) return;
    SDL_Texture* tex = raster_ ? nullptr : textureFor(image);
    if (!raster_ && !tex) return;
    flush();
    const auto c = toRgba(tint);
    const std::array<glm::vec2, 4> uvs{glm::vec2(uv.x, uv.y), glm::vec2(uv.x + uv.z, uv.y),
                                       glm::vec2(uv.x + uv.z, uv.y + uv.w), glm::vec2(uv.x, uv.y + uv.w)};
    std::array<Vertex, 4> quad{};
    for (int i = 0; i < 4; ++i) quad[i] = {corners[i], c[0], c[1], c[2], c[3], uvs[i]};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    stats_.triangles += 2;
    ++stats_.batches;
    if (raster_) {
        // Pictures on upright quads (nearly all of the interface) take the image path; it draws
        // into the rasteriser's pixels, which this canvas owns, within the same clip.
        const int w = raster_->width(), h = raster_->height();
        BlitTarget target{const_cast<std::uint32_t*>(raster_->pixels()), w, h, 0, 0, w, h};
        if (rasterClip_) {
            const auto& [x, y, cw, ch] = *rasterClip_;
            target.clipX0 = std::clamp(x, 0, w);
            target.clipY0 = std::clamp(y, 0, h);
            target.clipX1 = std::clamp(x + std::max(cw, 0), target.clipX0, w);
            target.clipY1 = std::clamp(y + std::max(ch, 0), target.clipY0, h);
        }
        if (!blitImage(target, image, corners, c, uv)) raster_->drawTriangles(quad, idx, &image);
        return;
    }
    SDL_RenderGeometryRaw(renderer_, tex, &quad[0].pos.x, sizeof(Vertex),
                          reinterpret_cast<const SDL_Color*>(&quad[0].r), sizeof(Vertex), &quad[0].uv.x,
                          sizeof(Vertex), 4, idx, 6, sizeof(int));
}

void Canvas::setClip(std::optional<PixelRect> clip) {
    flush();
    if (!clip) {
        rasterClip_.reset();
        if (raster_)
            raster_->clearClip();
        else
            SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                     static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
    if (raster_) {
        raster_->setClip(r.x, r.y, r.w, r.h);
        rasterClip_ = std::array<int, 4>{r.x, r.y, r.w, r.h};
    } else
        SDL_RenderSetClipRect(renderer_, &r);
}

std::vector<std::uint8_t> Canvas::readPixels() {
    flush();
    const int w = width(), h = height();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    if (raster_) {
        const std::uint32_t* src = raster_->pixels();
        for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
            const std::uint32_t v = src[i];
            out[i * 4 + 0] = static_cast<std::uint8_t>(v >> 16);
            out[i * 4 + 1] = static_cast<std::uint8_t>(v >> 8);
            out[i * 4 + 2] = static_cast<std::uint8_t>(v);
            out[i * 4 + 3] = static_cast<std::uint8_t>(v >> 24);
        }
        return out;
    }
    if (w > 0 && h > 0 &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
        Log::warn("cannot read the canvas back: {}", SDL_GetError());
        out.clear();
    }
    return out;
}

Pixel Canvas::pixel(int x, int y) {
    flush();
    std::uint8_t p[4] = {0, 0, 0, 0};
    const SDL_Rect r{x, y, 1, 1};
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
    if (raster_) {
        const std::uint32_t v = raster_->pixel(x, y);
        return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)};
    }
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return {};
    return {p[0], p[1], p[2], p[3]};
}

bool Canvas::savePng(const std::string& path) {
    std::vector<std::uint8_t> pixels = readPixels();
    const int w = width(), h = height();
    if (pixels.empty()) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error("cannot save {}: {}", path, SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::error("cannot save {}: {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
