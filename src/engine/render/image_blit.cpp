#include "engine/render/image_blit.h"

#include "engine/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
// Named so that a unity build, which reads the render sources as one file, keeps these apart from
// the canvas's and the rasteriser's helpers of the same purpose.
namespace blit {

// Pixels whose centres lie at or right of x (the rule the triangles follow).
int firstCentre(float x) { return static_cast<int>(std::ceil(std::clamp(x, -4.0e6f, 4.0e6f) - 0.5f)); }

std::uint32_t toByte(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Where a pixel samples the image along one axis: the two texels (clamped at the border) and the
// weight of the second.
struct Tap {
    int i0, i1;
    float t;
};

Tap tapAt(float coord, int size) {
    const float s = coord * static_cast<float>(size) - 0.5f;
    const float f = std::floor(s);
    const int i = static_cast<int>(f);
    return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), s - f};
}

std::uint32_t texel(const std::uint8_t* row, int i) {
    std::uint32_t v;
    std::memcpy(&v, row + static_cast<std::size_t>(i) * 4, 4);
    return v;
}

// The four texels around a sample point (RGBA bytes, red lowest) and its weights.
struct Quad {
    std::uint32_t a, b, c, d;
    float tx, ty;
    // Nothing to filter: the point sits on a texel centre, or all four are one colour. The filter's
    // arithmetic gives exactly the texel then, so the shortcut changes no bit.
    bool single() const { return (tx == 0.0f && ty == 0.0f) || (a == b && a == c && a == d); }
};

// A filtered, tinted texel ready to blend: colour in the buffer's layout (opaque) and its alpha.
struct Shaded {
    std::uint32_t src = 0;
    std::uint32_t alpha = 0;
};

// The blend onto a see-through pixel (a picture drawn for later use as a texture): colour weighted
// by both alphas, so an edge over nothing keeps its colour rather than darkening.
std::uint32_t overClear(std::uint32_t dst, Shaded s) {
    const std::uint32_t a = s.alpha;
    const std::uint32_t keep = (dst >> 24) * (255u - a);
    const std::uint32_t total = a * 255u + keep;
    if (total == 0) return 0;
    std::uint32_t out = ((total + 127u) / 255u) << 24;
    for (std::uint32_t shift = 0; shift <= 16u; shift += 8u)
        out |= ((((s.src >> shift) & 255u) * a * 255u + ((dst >> shift) & 255u) * keep + total / 2u) / total)
               << shift;
    return out;
}

// Filters and tints a channel at a time.
Shaded filterPlain(const Quad& q, const float tint[4]) {
    float t[4];
    for (int k = 0; k < 4; ++k) {
        const auto ch = [&](std::uint32_t v) { return static_cast<int>((v >> (8 * k)) & 255u); };
        if (q.single()) {
            t[k] = static_cast<float>(ch(q.a));
            continue;
        }
        const float top = static_cast<float>(ch(q.a)) + static_cast<float>(ch(q.b) - ch(q.a)) * q.tx;
        const float bottom = static_cast<float>(ch(q.c)) + static_cast<float>(ch(q.d) - ch(q.c)) * q.tx;
        t[k] = top + (bottom - top) * q.ty;
    }
    constexpr float kInv255 = 1.0f / 255.0f;
    return {0xFF000000u | (toByte(t[0] * tint[0] * kInv255) << 16) | (toByte(t[1] * tint[1] * kInv255) << 8) |
                toByte(t[2] * tint[2] * kInv255),
            toByte(t[3] * tint[3] * kInv255)};
}

// Blends a channel at a time (the alpha is neither 0 nor 255).
void blendPlain(std::uint32_t& dst, Shaded s) {
    if ((dst >> 24) != 255u) {
        dst = overClear(dst, s);
        return;
    }
    std::uint32_t out = 0xFF000000u;
    for (std::uint32_t shift = 0; shift <= 16u; shift += 8u) {
        const std::uint32_t m =
            ((s.src >> shift) & 255u) * s.alpha + ((dst >> shift) & 255u) * (255u - s.alpha) + 128u;
        out |= ((m + (m >> 8)) >> 8) << shift;
    }
    dst = out;
}

#if defined(__SSE2__)
// The same with the four channels in the lanes of one register: the same operations in the same
// order, so the same bits as the plain functions.
struct Lanes {
    __m128 tint;
    __m128i zero = _mm_setzero_si128();
    explicit Lanes(const float t[4]) : tint(_mm_loadu_ps(t)) {}
    __m128 widen(std::uint32_t v) const {
        return _mm_cvtepi32_ps(
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero), zero));
    }
};

Shaded filterLanes(const Quad& q, const Lanes& l) {
    __m128 t;
    if (q.single()) {
        t = l.widen(q.a);
    } else {
        const __m128 tx = _mm_set1_ps(q.tx), a = l.widen(q.a), c = l.widen(q.c);
        const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(l.widen(q.b), a), tx));
        const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(l.widen(q.d), c), tx));
        t = _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), _mm_set1_ps(q.ty)));
    }
    constexpr float kInv255 = 1.0f / 255.0f;
    __m128 s = _mm_mul_ps(_mm_mul_ps(t, l.tint), _mm_set1_ps(kInv255));
    s = _mm_add_ps(_mm_min_ps(_mm_max_ps(s, _mm_setzero_ps()), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    const __m128i rgba32 = _mm_cvttps_epi32(s);
    // Lanes red, green, blue, alpha; the buffer's words hold blue lowest.
    __m128i bgra16 = _mm_shufflelo_epi16(_mm_packs_epi32(rgba32, rgba32), _MM_SHUFFLE(3, 0, 1, 2));
    const auto alpha = static_cast<std::uint32_t>(_mm_extract_epi16(bgra16, 3));
    bgra16 = _mm_insert_epi16(bgra16, 255, 3);
    return {static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(bgra16, bgra16))), alpha};
}

void blendLanes(std::uint32_t& dst, Shaded s, const Lanes& l) {
    if ((dst >> 24) != 255u) {
        dst = overClear(dst, s);
        return;
    }
    const __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s.src)), l.zero);
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), l.zero);
    __m128i m = _mm_add_epi16(_mm_mullo_epi16(s16, _mm_set1_epi16(static_cast<short>(s.alpha))),
                              _mm_mullo_epi16(d16, _mm_set1_epi16(static_cast<short>(255u - s.alpha))));
    m = _mm_add_epi16(m, _mm_set1_epi16(128));
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
    dst = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
}

// One colour over a run: four opaque pixels at a time in the 16-bit lanes, with the arithmetic of
// blendLanes (so its bits); a group with a see-through pixel and the tail a pixel at a time.
void blendRunLanes(std::uint32_t* p, std::uint32_t* end, Shaded s, const Lanes& l) {
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s.src)), l.zero);
    const __m128i srcPart =
        _mm_add_epi16(_mm_mullo_epi16(s16, _mm_set1_epi16(static_cast<short>(s.alpha))), _mm_set1_epi16(128));
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255u - s.alpha));
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto mix = [&](__m128i d16) {
        const __m128i m = _mm_add_epi16(_mm_mullo_epi16(d16, keep), srcPart);
        return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
    };
    for (; end - p >= 4; p += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaByte), alphaByte)) == 0xFFFF) {
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(p),
                _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, l.zero)), mix(_mm_unpackhi_epi8(d, l.zero))));
            continue;
        }
        for (int k = 0; k < 4; ++k) blendLanes(p[k], s, l);
    }
    for (; p < end; ++p) blendLanes(*p, s, l);
}
#endif

bool near(float a, float b) { return std::abs(a - b) <= 1e-3f; }

bool draw(const BlitTarget& target, const Image& image, const std::array<glm::vec2, 4>& corners,
          const std::array<std::uint8_t, 4>& tint, glm::vec4 uv, BlitPath path) {
    const glm::vec2 tl = corners[0], tr = corners[1], br = corners[2], bl = corners[3];
    // Nothing to draw at a point that is not a number, as the triangles would draw nothing.
    if (!std::isfinite(tl.x + tl.y + tr.x + tr.y + br.x + br.y + bl.x + bl.y)) return true;
    if (!near(tl.y, tr.y) || !near(bl.y, br.y) || !near(tl.x, bl.x) || !near(tr.x, br.x)) return false;
    const float spanX = tr.x - tl.x, spanY = bl.y - tl.y;
    if (std::abs(spanX) < 1e-3f || std::abs(spanY) < 1e-3f) return true;
    if (image.empty() || tint[3] == 0 || !target.pixels) return true;

    const int x0 = std::max(target.clipX0, firstCentre(std::min(tl.x, tr.x)));
    const int x1 = std::min(target.clipX1, firstCentre(std::max(tl.x, tr.x)));
    const int y0 = std::max(target.clipY0, firstCentre(std::min(tl.y, bl.y)));
    const int y1 = std::min(target.clipY1, firstCentre(std::max(tl.y, bl.y)));
    if (x0 >= x1 || y0 >= y1) return true;

    const int w = image.width(), h = image.height();
    const std::uint8_t* px = image.pixels().data();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    // Each column's taps, once for the whole quad.
    thread_local std::vector<Tap> columns;
    columns.resize(static_cast<std::size_t>(x1 - x0));
    const float du = uv.z / spanX, dv = uv.w / spanY;
    for (int x = x0; x < x1; ++x)
        columns[static_cast<std::size_t>(x - x0)] =
            tapAt(uv.x + (static_cast<float>(x) + 0.5f - tl.x) * du, w);

    const bool untinted = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    const float tintF[4] = {static_cast<float>(tint[0]), static_cast<float>(tint[1]),
                            static_cast<float>(tint[2]), static_cast<float>(tint[3])};
#if defined(__SSE2__)
    const Lanes lanes(tintF);
    const bool useLanes = path == BlitPath::Best;
#else
    (void)path;
#endif
    for (int y = y0; y < y1; ++y) {
        const Tap row = tapAt(uv.y + (static_cast<float>(y) + 0.5f - tl.y) * dv, h);
        const std::uint8_t* r0 = px + static_cast<std::size_t>(row.i0) * rowBytes;
        const std::uint8_t* r1 = px + static_cast<std::size_t>(row.i1) * rowBytes;
        std::uint32_t* out = target.pixels + static_cast<std::size_t>(y) * target.width;
        // Neighbours of a picture drawn larger than it is sample the same four texels; where
        // the weight cannot matter or is the same, they get the same colour, filtered once.
        Quad last{0, 0, 0, 0, -1.0f, row.t};
        Shaded shaded;
        for (int x = x0; x < x1; ++x) {
            const Tap& col = columns[static_cast<std::size_t>(x - x0)];
            const Quad q{
                texel(r0, col.i0), texel(r0, col.i1), texel(r1, col.i0), texel(r1, col.i1), col.t, row.t};
            // All four clear: the filtered alpha is 0, and so is what the pixel would get.
            if (((q.a | q.b | q.c | q.d) & 0xFF000000u) == 0) continue;
            // Where the weight across cannot matter, the pixels on to the right whose texels have
            // the same values get the same colour: one run for them all (a picture drawn larger
            // than it is, a panel's inside).
            int end = x + 1;
            if (q.a == q.b && q.c == q.d) {
                // Texels lo..hi are known to hold these values in both rows; each is looked at
                // once per row, however many pixels sample it.
                int lo = col.i0, hi = col.i1;
                for (; end < x1; ++end) {
                    const Tap& n = columns[static_cast<std::size_t>(end - x0)];
                    while (hi < n.i1 && texel(r0, hi + 1) == q.a && texel(r1, hi + 1) == q.c) ++hi;
                    while (lo > n.i0 && texel(r0, lo - 1) == q.a && texel(r1, lo - 1) == q.c) --lo;
                    if (n.i0 < lo || n.i1 > hi) break;
                }
            }
            // An opaque texel, untinted and unfiltered, is the pixel as it is (the tint's multiply
            // and the rounding give back the same byte).
            if (untinted && (q.a >> 24) == 255u && q.single()) {
                std::fill(out + x, out + end,
                          (q.a & 0xFF00FF00u) | ((q.a & 0xFFu) << 16) | ((q.a >> 16) & 0xFFu));
                x = end - 1;
                continue;
            }
            const bool same = q.a == last.a && q.b == last.b && q.c == last.c && q.d == last.d &&
                              (q.tx == last.tx || (q.a == q.b && q.c == q.d));
            if (!same) {
#if defined(__SSE2__)
                shaded = useLanes ? filterLanes(q, lanes) : filterPlain(q, tintF);
#else
                shaded = filterPlain(q, tintF);
#endif
                last = q;
            }
            if (shaded.alpha >= 255u) {
                std::fill(out + x, out + end, shaded.src);
            } else if (shaded.alpha > 0) {
#if defined(__SSE2__)
                if (useLanes)
                    blendRunLanes(out + x, out + end, shaded, lanes);
                else
#endif
                    for (int i = x; i < end; ++i) blendPlain(out[i], shaded);
            }
            x = end - 1;
        }
    }
    return true;
}

} // namespace blit
} // namespace

bool blitImage(const BlitTarget& target, const Image& image, const std::array<glm::vec2, 4>& corners,
               const std::array<std::uint8_t, 4>& tint, glm::vec4 uv, BlitPath path) {
    return blit::draw(target, image, corners, tint, uv, path);
}

} // namespace engine
