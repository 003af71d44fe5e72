#include "engine/render/rasterizer.h"

#include "engine/render/image.h"

#include <algorithm>
#include <cmath>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Opaque source in the buffer's layout; the alpha byte is 255 so that the blend below yields the
// usual "over" alpha (a + dst.a × (1 − a)) from the same arithmetic as the colour channels.
std::uint32_t packOpaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// dst × (1 − a) + src × a with a in 0..255, two channels per multiply, exactly rounded.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t inv = 255u - a;
    std::uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((src >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// "Over" onto a see-through pixel (a picture drawn for later use as a texture): the colour is
// weighted by both alphas, so a rim over nothing keeps its colour instead of darkening.
[[gnu::noinline]] std::uint32_t blendOntoClear(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t da = dst >> 24;
    const std::uint32_t keep = da * (255u - a);
    const std::uint32_t outA255 = a * 255u + keep; // alpha × 255
    if (outA255 == 0) return 0;
    std::uint32_t out = ((outA255 + 127u) / 255u) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sc = (src >> shift) & 255u, dc = (dst >> shift) & 255u;
        out |= ((sc * a * 255u + dc * keep + outA255 / 2u) / outA255) << shift;
    }
    return out;
}

// Inlined by hand: it runs once per blended pixel, and a call there costs more than the blend.
[[gnu::always_inline]] inline std::uint32_t over(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    return (dst >> 24) == 255u ? blend(dst, src, a) : blendOntoClear(dst, src, a);
}

[[gnu::always_inline]] inline void blendOrStore(std::uint32_t& dst, std::uint32_t src, std::uint32_t a) {
    if (a >= 255u)
        dst = src;
    else if (a > 0u)
        dst = over(dst, src, a);
}

// One colour at one alpha over a run of pixels. With SSE2 (every x86-64) four opaque pixels at a
// time in 16-bit lanes, with the same arithmetic and so the same bits as blend(); a group with a
// see-through pixel, the tail, and other machines take the plain loop.
void blendRun(std::uint32_t* p, std::uint32_t* end, std::uint32_t src, std::uint32_t a) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(a));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255u - a));
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
    const __m128i srcTerm = _mm_add_epi16(_mm_mullo_epi16(s16, alpha), _mm_set1_epi16(128));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; end - p >= 4; p += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque)) != 0xFFFF) {
            for (int k = 0; k < 4; ++k) p[k] = over(p[k], src, a);
            continue;
        }
        auto mix = [&](__m128i d16) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, inv), srcTerm);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(d, zero)), hi = mix(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; p < end; ++p) *p = over(*p, src, a);
}

// min and max rather than std::clamp, which compiles to branches: every rim pixel comes through here.
std::uint32_t toByte(float v) {
    return static_cast<std::uint32_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

// Pixels whose centres lie at or right of x (the same as std::ceil(x - 0.5) for the range a
// canvas has, without the library call the baseline instruction set makes slow).
int firstCentreAtOrAfter(float x) {
    x = std::min(std::max(x, -4.0e6f), 4.0e6f) - 0.5f;
    const int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x ? 1 : 0);
}

// Where an edge crosses a row centre. `a` is the edge's upper end: both triangles that share an
// edge see the same two points in the same order, so they get the same x to the last bit.
struct Edge {
    glm::vec2 a;
    float slope;
    Edge(glm::vec2 top, glm::vec2 bottom)
        : a(top), slope(bottom.y > top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0.0f) {}
    float x(float yc) const { return a.x + (yc - a.y) * slope; }
};

bool above(glm::vec2 a, glm::vec2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// The rows of a convex outline, top to bottom, and on each the pixels whose centres lie inside.
// The piece-by-piece fills and the one-pass feathered fill both walk outlines with this, so an
// outline covers the same pixels whichever of them draws it.
class ConvexRows {
public:
    explicit ConvexRows(std::span<const glm::vec2> pts) {
        std::size_t top = 0, bottom = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            if (above(pts[i], pts[top])) top = i;
            if (above(pts[bottom], pts[i])) bottom = i;
        }
        firstRow_ = firstCentreAtOrAfter(pts[top].y);
        endRow_ = firstCentreAtOrAfter(pts[bottom].y);
        a_ = Chain{pts, top, bottom, true};
        b_ = Chain{pts, top, bottom, false};
    }
    int firstRow() const { return firstRow_; }
    int endRow() const { return endRow_; }
    // Pixels [x0, x1) on the row whose centre is yc; rows must come in increasing order.
    [[gnu::always_inline]] void span(float yc, int& x0, int& x1) {
        const float xa = a_.x(yc), xb = b_.x(yc);
        forwardLeft_ = xa <= xb;
        x0 = firstCentreAtOrAfter(std::min(xa, xb));
        x1 = firstCentreAtOrAfter(std::max(xa, xb));
    }
    // The edges the two sides were on at the last span, as the index of their first point going
    // forward round the outline (edge i runs from point i to i + 1), left side first.
    std::size_t leftEdge() const { return forwardLeft_ ? forwardEdge() : backwardEdge(); }
    std::size_t rightEdge() const { return forwardLeft_ ? backwardEdge() : forwardEdge(); }
    std::size_t forwardEdge() const { return a_.at; }
    std::size_t backwardEdge() const { return b_.at == 0 ? b_.pts.size() - 1 : b_.at - 1; }

private:
    // One way round the outline from the top vertex to the bottom one. It keeps the edge it is on,
    // so a row costs one multiply-add per side.
    struct Chain {
        std::span<const glm::vec2> pts;
        std::size_t at = 0;
        std::size_t stop = 0;
        bool forward = true;
        Edge edge{{0, 0}, {0, 0}};
        float edgeBottom = -1e30f;
        std::size_t next(std::size_t i) const {
            if (forward) return i + 1 == pts.size() ? 0 : i + 1;
            return i == 0 ? pts.size() - 1 : i - 1;
        }
        // The chain's edge that spans row centre yc, computed exactly as a triangle would.
        [[gnu::always_inline]] float x(float yc) {
            if (yc < edgeBottom) return edge.x(yc);
            while (at != stop && !(yc < pts[next(at)].y)) at = next(at);
            if (at == stop) return pts[stop].x;
            const glm::vec2 p = pts[at], q = pts[next(at)];
            edge = above(p, q) ? Edge(p, q) : Edge(q, p);
            edgeBottom = q.y;
            return edge.x(yc);
        }
    };
    Chain a_, b_;
    int firstRow_ = 0, endRow_ = 0;
    bool forwardLeft_ = true;
};

// A quantity that varies linearly over a triangle, as value at a point plus slopes.
struct Plane {
    float at0 = 0, dx = 0, dy = 0;
    float originX = 0, originY = 0;
    float eval(float x, float y) const { return at0 + (x - originX) * dx + (y - originY) * dy; }
};

Plane plane(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float f0, float f1, float f2, float invDet) {
    Plane p;
    p.at0 = f0;
    p.originX = p0.x;
    p.originY = p0.y;
    p.dx = ((f1 - f0) * (p2.y - p0.y) - (f2 - f0) * (p1.y - p0.y)) * invDet;
    p.dy = ((f2 - f0) * (p1.x - p0.x) - (f1 - f0) * (p2.x - p0.x)) * invDet;
    return p;
}

struct Texel {
    float r, g, b, a;
};

// Bilinear, clamped at the borders; coordinates in 0..1 over the whole image.
Texel sample(const Image& img, float u, float v) {
    const int w = img.width(), h = img.height();
    const float x = u * static_cast<float>(w) - 0.5f;
    const float y = v * static_cast<float>(h) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    const int x0 = std::clamp(static_cast<int>(fx), 0, w - 1),
              x1 = std::clamp(static_cast<int>(fx) + 1, 0, w - 1);
    const int y0 = std::clamp(static_cast<int>(fy), 0, h - 1),
              y1 = std::clamp(static_cast<int>(fy) + 1, 0, h - 1);
    const std::uint8_t* px = img.pixels().data();
    auto at = [&](int xx, int yy) { return px + (static_cast<std::size_t>(yy) * w + xx) * 4; };
    const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
    auto mix = [&](int k) {
        const float top = a[k] + (b[k] - a[k]) * tx;
        const float bottom = c[k] + (d[k] - c[k]) * tx;
        return top + (bottom - top) * ty;
    };
    return {mix(0), mix(1), mix(2), mix(3)};
}

// How many alpha planes a row keeps for one side of a rim; a side that crosses more (a tiny
// outline of many points) looks at all of them, slower and still right.
constexpr int kPlaneSlots = 12;

// How far ahead the row walk asks for pixels, in rows.
constexpr int kPrefetchRows = 2;

// Steps forward round an outline of n points from point i to point j.
std::size_t stepsForward(std::size_t i, std::size_t j, std::size_t n) { return j >= i ? j - i : j + n - i; }

} // namespace

Rasterizer::Rasterizer(int width, int height) { resize(width, height); }

void Rasterizer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
    clearClip();
}

void Rasterizer::setClip(int x, int y, int w, int h) {
    clipX0_ = std::clamp(x, 0, width_);
    clipY0_ = std::clamp(y, 0, height_);
    clipX1_ = std::clamp(x + std::max(w, 0), clipX0_, width_);
    clipY1_ = std::clamp(y + std::max(h, 0), clipY0_, height_);
}

void Rasterizer::clearClip() {
    clipX0_ = clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
}

void Rasterizer::clear(const std::array<std::uint8_t, 4>& c) {
    const std::uint32_t v =
        (std::uint32_t{c[3]} << 24) | (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
    std::fill(pixels_.begin(), pixels_.end(), v);
}

void Rasterizer::fillRect(float x, float y, float w, float h, const std::array<std::uint8_t, 4>& c) {
    const int x0 = std::max(clipX0_, static_cast<int>(std::lround(x)));
    const int x1 = std::min(clipX1_, static_cast<int>(std::lround(x + w)));
    const int y0 = std::max(clipY0_, static_cast<int>(std::lround(y)));
    const int y1 = std::min(clipY1_, static_cast<int>(std::lround(y + h)));
    if (x0 >= x1 || y0 >= y1 || c[3] == 0) return;
    const std::uint32_t src = packOpaque(c[0], c[1], c[2]);
    for (int row = y0; row < y1; ++row) {
        std::uint32_t* p = pixels_.data() + static_cast<std::size_t>(row) * width_;
        if (c[3] == 255)
            std::fill(p + x0, p + x1, src);
        else
            blendRun(p + x0, p + x1, src, c[3]); // the menus' dimming covers the whole screen
    }
}

void Rasterizer::drawTriangles(std::span<const CanvasVertex> vertices, std::span<const int> indices,
                               const Image* texture) {
    if (texture && texture->empty()) return;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        triangle(vertices[static_cast<std::size_t>(indices[i])],
                 vertices[static_cast<std::size_t>(indices[i + 1])],
                 vertices[static_cast<std::size_t>(indices[i + 2])], texture);
}

template <typename SpanFn> void Rasterizer::scanConvex(std::span<const glm::vec2> pts, SpanFn&& span) {
    if (pts.size() < 3) return;
    ConvexRows rows(pts);
    const int rowStart = std::max(clipY0_, rows.firstRow());
    const int rowEnd = std::min(clipY1_, rows.endRow());
    for (int row = rowStart; row < rowEnd; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        int x0, x1;
        rows.span(yc, x0, x1);
        x0 = std::max(clipX0_, x0);
        x1 = std::min(clipX1_, x1);
        if (x0 < x1) span(pixels_.data() + static_cast<std::size_t>(row) * width_, x0, x1, yc);
    }
}

void Rasterizer::fillConvex(std::span<const glm::vec2> pts, const std::array<std::uint8_t, 4>& c) {
    if (c[3] == 0) return;
    const std::uint32_t src = packOpaque(c[0], c[1], c[2]);
    const std::uint32_t a = c[3];
    scanConvex(pts, [&](std::uint32_t* out, int x0, int x1, float) {
        if (a == 255)
            std::fill(out + x0, out + x1, src);
        else
            for (int x = x0; x < x1; ++x) out[x] = over(out[x], src, a);
    });
}

void Rasterizer::fillConvexRamp(std::span<const glm::vec2> pts, const std::array<std::uint8_t, 3>& c,
                                float alpha0, glm::vec2 slope) {
    const std::uint32_t src = packOpaque(c[0], c[1], c[2]);
    scanConvex(pts, [&](std::uint32_t* out, int x0, int x1, float yc) {
        float a = alpha0 + slope.y * yc + slope.x * (static_cast<float>(x0) + 0.5f);
        for (int x = x0; x < x1; ++x, a += slope.x) blendOrStore(out[x], src, toByte(a));
    });
}

void Rasterizer::fillFeathered(const Rim& outer, const Rim* hole, const std::array<std::uint8_t, 4>& c) {
    if (c[3] == 0 || outer.clear.size() < 3 || outer.solid.size() != outer.clear.size() ||
        outer.ramps.size() != outer.clear.size())
        return;
    if (hole && (hole->clear.size() < 3 || hole->solid.size() != hole->clear.size() ||
                 hole->ramps.size() != hole->clear.size()))
        hole = nullptr;
    if (hole)
        featherRows<true>(outer, hole, c);
    else
        featherRows<false>(outer, nullptr, c);
}

template <bool kHole>
void Rasterizer::featherRows(const Rim& outer, const Rim* hole, const std::array<std::uint8_t, 4>& c) {
    ConvexRows clearRows(outer.clear), solidRows(outer.solid);
    const int rowStart = std::max(clipY0_, clearRows.firstRow());
    const int rowEnd = std::min(clipY1_, clearRows.endRow());
    if (rowStart >= rowEnd) return;
    std::optional<ConvexRows> holeClearRows, holeSolidRows;
    if constexpr (kHole) {
        holeClearRows.emplace(hole->clear);
        holeSolidRows.emplace(hole->solid);
    }

    const std::uint32_t src = packOpaque(c[0], c[1], c[2]);
    const std::uint32_t full = c[3];
    const int solidFirst = solidRows.firstRow(), solidEnd = solidRows.endRow();

    // A rim pixel takes the alpha of the rim piece it lies in, which for an outline whose pieces
    // meet at its corners' bisectors is the lowest of the outline's alpha planes there (the
    // highest of the hole's, whose planes grow away from it): so a row need only know which few
    // pieces its rim pixels can lie in, not which one each pixel is in. Each plane is taken at the
    // row's centre once: alpha(x) = base + slope × x.
    struct Planes {
        float base[kPlaneSlots];
        float slope[kPlaneSlots];
        int count = 0;
        std::span<const glm::vec3> every;
        float rowY = 0;
        // Edges first, first + 1, ... (count of them, round the outline); all of them when more
        // than fit.
        void takeRange(std::span<const glm::vec3> ramps, std::size_t first, std::size_t count, float yc) {
            const std::size_t n = ramps.size();
            const bool all = count > static_cast<std::size_t>(kPlaneSlots);
            this->count = all ? 0 : static_cast<int>(count);
            for (std::size_t k = 0, i = first; k < count && !all; ++k, i = i + 1 == n ? 0 : i + 1) {
                const glm::vec3 p = ramps[i];
                base[k] = p.x + p.z * yc;
                slope[k] = p.y;
            }
            every = all ? ramps : std::span<const glm::vec3>{};
            rowY = yc;
        }
        // The edges between i and j the short way round, both included.
        void takeBetween(std::span<const glm::vec3> ramps, std::size_t i, std::size_t j, float yc) {
            const std::size_t n = ramps.size();
            const std::size_t d = stepsForward(i, j, n), e = n - d;
            // A side never spans half the outline; a tiny one might come close, then take all.
            if (std::min(d, e) * 4 > n)
                takeRange(ramps, 0, n, yc);
            else if (d <= e)
                takeRange(ramps, i, d + 1, yc);
            else
                takeRange(ramps, j, e + 1, yc);
        }
        [[gnu::always_inline]] float lowest(float xc) const {
            float a = 1e30f;
            for (int k = 0; k < count; ++k) a = std::min(a, base[k] + slope[k] * xc);
            for (const glm::vec3& p : every) a = std::min(a, p.x + p.z * rowY + p.y * xc);
            return a;
        }
        [[gnu::always_inline]] float highest(float xc) const {
            float a = -1e30f;
            for (int k = 0; k < count; ++k) a = std::max(a, base[k] + slope[k] * xc);
            for (const glm::vec3& p : every) a = std::max(a, p.x + p.z * rowY + p.y * xc);
            return a;
        }
    };
    // The pieces of one rim that a row's rim pixels lie in. Where the row crosses the rim's inner
    // line too (`innerRow`), each side's pixels lie in the pieces from the edge the outer line is on
    // to the edge the inner line is on; above or below the inner line the row runs over the top (or
    // the bottom) of the rim, through the pieces between the outer line's two edges round that end,
    // and `right` holds them all (such a row has no left part).
    auto rimPlanes = [](std::span<const glm::vec3> ramps, const ConvexRows& line, const ConvexRows& inner,
                        bool innerRow, bool aboveInner, float yc, Planes& left, Planes& right) {
        if (innerRow) {
            left.takeBetween(ramps, line.leftEdge(), inner.leftEdge(), yc);
            right.takeBetween(ramps, line.rightEdge(), inner.rightEdge(), yc);
            return;
        }
        const std::size_t n = ramps.size(), fwd = line.forwardEdge(), bwd = line.backwardEdge();
        if (aboveInner)
            right.takeRange(ramps, bwd, stepsForward(bwd, fwd, n) + 1, yc);
        else
            right.takeRange(ramps, fwd, stepsForward(fwd, bwd, n) + 1, yc);
    };
    Planes outerLeft, outerRight, holeLeft, holeRight;

    for (int row = rowStart; row < rowEnd; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        int o0, o1;
        clearRows.span(yc, o0, o1);
        o0 = std::max(o0, clipX0_);
        o1 = std::min(o1, clipX1_);
        if (o0 >= o1) continue;
        // The frame is larger than the core's cache and a shape touches each row's pixels at
        // two far-apart spots: ask for the ends of the rows below while this one is drawn.
        if (row + kPrefetchRows < rowEnd) {
            const std::uint32_t* ahead =
                pixels_.data() + static_cast<std::size_t>(row + kPrefetchRows) * width_;
            __builtin_prefetch(ahead + o0, 1);
            __builtin_prefetch(ahead + o1 - 1, 1);
        }
        auto inRow = [&](int v) { return std::clamp(v, o0, o1); };
        int s0 = o0, s1 = o0;
        const bool solidRow = row >= solidFirst && row < solidEnd;
        if (solidRow) {
            solidRows.span(yc, s0, s1);
            s0 = inRow(s0);
            s1 = std::max(inRow(s1), s0);
        }
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * width_;
        rimPlanes(outer.ramps, clearRows, solidRows, solidRow, row < solidFirst, yc, outerLeft, outerRight);

        auto rim = [&](int x0, int x1, const Planes* outerPlanes, const Planes* holePlanes) {
            for (int x = x0; x < x1; ++x) {
                const float xc = static_cast<float>(x) + 0.5f;
                float a = outerPlanes ? outerPlanes->lowest(xc) : 1e30f;
                if (holePlanes) a = std::min(a, holePlanes->highest(xc));
                blendOrStore(out[x], src, toByte(a));
            }
        };
        auto solid = [&](int x0, int x1) {
            if (full == 255)
                std::fill(out + x0, out + x1, src);
            else
                blendRun(out + x0, out + x1, src, full);
        };

        if constexpr (!kHole) {
            rim(o0, s0, &outerLeft, nullptr);
            solid(s0, s1);
            rim(s1, o1, &outerRight, nullptr);
        } else {
            // Hole spans: g is where the hole's rim starts fading, h the hole itself.
            int g0 = s0, g1 = s0, h0 = s0, h1 = s0;
            if (row >= holeSolidRows->firstRow() && row < holeSolidRows->endRow()) {
                holeSolidRows->span(yc, g0, g1);
                g0 = inRow(g0);
                g1 = inRow(g1);
                h0 = h1 = g0;
                const bool holeRow = row >= holeClearRows->firstRow() && row < holeClearRows->endRow();
                if (holeRow) {
                    holeClearRows->span(yc, h0, h1);
                    h0 = inRow(h0);
                    h1 = inRow(h1);
                }
                rimPlanes(hole->ramps, *holeSolidRows, *holeClearRows, holeRow,
                          row < holeClearRows->firstRow(), yc, holeLeft, holeRight);
            }
            if (o0 <= s0 && s0 <= g0 && g0 <= h0 && h0 <= h1 && h1 <= g1 && g1 <= s1 && s1 <= o1) {
                rim(o0, s0, &outerLeft, nullptr);
                solid(s0, g0);
                rim(g0, h0, nullptr, &holeLeft);
                rim(h1, g1, nullptr, &holeRight);
                solid(g1, s1);
                rim(s1, o1, &outerRight, nullptr);
                continue;
            }
            // Spans out of their usual order (a rim wider than the band it edges): pixel by pixel,
            // against every plane of both rims.
            outerLeft.takeRange(outer.ramps, 0, outer.ramps.size(), yc);
            holeLeft.takeRange(hole->ramps, 0, hole->ramps.size(), yc);
            for (int x = o0; x < o1; ++x) {
                if (h0 <= x && x < h1) continue;
                const bool inSolid = s0 <= x && x < s1, inHoleRim = g0 <= x && x < g1;
                if (inSolid && !inHoleRim)
                    solid(x, x + 1);
                else
                    rim(x, x + 1, inSolid ? nullptr : &outerLeft, inHoleRim ? &holeLeft : nullptr);
            }
        }
    }
}

void Rasterizer::triangle(const CanvasVertex& va, const CanvasVertex& vb, const CanvasVertex& vc,
                          const Image* tex) {
    const CanvasVertex* v[3] = {&va, &vb, &vc};
    // Top to bottom, ties left to right: the order that makes shared edges come out identical.
    if (above(v[1]->pos, v[0]->pos)) std::swap(v[0], v[1]);
    if (above(v[2]->pos, v[1]->pos)) std::swap(v[1], v[2]);
    if (above(v[1]->pos, v[0]->pos)) std::swap(v[0], v[1]);
    const glm::vec2 p0 = v[0]->pos, p1 = v[1]->pos, p2 = v[2]->pos;
    if (!std::isfinite(p0.x + p0.y + p1.x + p1.y + p2.x + p2.y)) return;
    const float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (std::abs(det) < 1e-6f) return;

    const int rowStart = std::max(clipY0_, firstCentreAtOrAfter(p0.y));
    const int rowEnd = std::min(clipY1_, firstCentreAtOrAfter(p2.y));
    if (rowStart >= rowEnd) return;

    const bool sameColor =
        va.r == vb.r && vb.r == vc.r && va.g == vb.g && vb.g == vc.g && va.b == vb.b && vb.b == vc.b;
    const bool sameAlpha = va.a == vb.a && vb.a == vc.a;
    if (sameAlpha && va.a == 0) return;
    const float invDet = 1.0f / det;
    const Plane alpha = plane(p0, p1, p2, v[0]->a, v[1]->a, v[2]->a, invDet);
    Plane red, green, blue, u, w;
    if (!sameColor || tex) {
        red = plane(p0, p1, p2, v[0]->r, v[1]->r, v[2]->r, invDet);
        green = plane(p0, p1, p2, v[0]->g, v[1]->g, v[2]->g, invDet);
        blue = plane(p0, p1, p2, v[0]->b, v[1]->b, v[2]->b, invDet);
    }
    if (tex) {
        u = plane(p0, p1, p2, v[0]->uv.x, v[1]->uv.x, v[2]->uv.x, invDet);
        w = plane(p0, p1, p2, v[0]->uv.y, v[1]->uv.y, v[2]->uv.y, invDet);
    }
    const std::uint32_t flat = packOpaque(va.r, va.g, va.b);
    const Edge longEdge(p0, p2), upper(p0, p1), lower(p1, p2);

    for (int row = rowStart; row < rowEnd; ++row) {
        const float yc = static_cast<float>(row) + 0.5f;
        const float xLong = longEdge.x(yc);
        const float xShort = yc < p1.y ? upper.x(yc) : lower.x(yc);
        const float left = std::min(xLong, xShort), right = std::max(xLong, xShort);
        // Pixels whose centres lie in [left, right).
        const int x0 = std::max(clipX0_, firstCentreAtOrAfter(left));
        const int x1 = std::min(clipX1_, firstCentreAtOrAfter(right));
        if (x0 >= x1) continue;
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * width_;
        const float xc = static_cast<float>(x0) + 0.5f;

        if (!tex && sameColor && sameAlpha) {
            if (va.a == 255)
                std::fill(out + x0, out + x1, flat);
            else
                for (int x = x0; x < x1; ++x) out[x] = over(out[x], flat, va.a);
            continue;
        }
        float a = alpha.eval(xc, yc);
        if (!tex && sameColor) {
            for (int x = x0; x < x1; ++x, a += alpha.dx) blendOrStore(out[x], flat, toByte(a));
            continue;
        }
        float r = red.eval(xc, yc), g = green.eval(xc, yc), b = blue.eval(xc, yc);
        if (!tex) {
            for (int x = x0; x < x1; ++x, a += alpha.dx, r += red.dx, g += green.dx, b += blue.dx)
                blendOrStore(out[x], packOpaque(toByte(r), toByte(g), toByte(b)), toByte(a));
            continue;
        }
        float uu = u.eval(xc, yc), vv = w.eval(xc, yc);
        for (int x = x0; x < x1;
             ++x, a += alpha.dx, r += red.dx, g += green.dx, b += blue.dx, uu += u.dx, vv += w.dx) {
            const Texel t = sample(*tex, uu, vv);
            const float k = 1.0f / 255.0f;
            blendOrStore(out[x], packOpaque(toByte(t.r * r * k), toByte(t.g * g * k), toByte(t.b * b * k)),
                         toByte(t.a * a * k));
        }
    }
}

} // namespace engine
