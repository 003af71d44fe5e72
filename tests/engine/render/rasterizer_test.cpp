#include "engine/render/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace engine;

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// A feathered rim as the canvas builds one: the outline moved h out (alpha 0) and h in (full)
// along mitred corner normals, and per edge the plane of alpha across it. `towardsInside` false
// makes the rim of a hole, fading into the outline instead of out of it.
struct RimLines {
    std::vector<glm::vec2> clear, solid;
    std::vector<glm::vec3> ramps;
    Rasterizer::Rim rim() const { return {clear, solid, ramps}; }
};

RimLines rimOf(const std::vector<glm::vec2>& p, float h, float full, bool towardsInside) {
    const std::size_t n = p.size();
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 u = p[i], v = p[(i + 1) % n];
        area += u.x * v.y - v.x * u.y;
    }
    const float orient = area >= 0 ? 1.0f : -1.0f;
    auto normal = [&](std::size_t i) {
        const glm::vec2 d = p[(i + 1) % n] - p[i];
        return orient * glm::vec2(d.y, -d.x) / std::sqrt(glm::dot(d, d));
    };
    const float fade = towardsInside ? -1.0f : 1.0f;
    RimLines r;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 m = (normal((i + n - 1) % n) + normal(i)) * 0.5f;
        const glm::vec2 corner = m / glm::dot(m, m);
        r.clear.push_back(p[i] + fade * corner * h);
        r.solid.push_back(p[i] - fade * corner * h);
        const glm::vec2 outward = fade * normal(i);
        const float k = -full / (2.0f * h);
        r.ramps.push_back({full * 0.5f - k * glm::dot(p[i], outward), outward.x * k, outward.y * k});
    }
    return r;
}

std::vector<glm::vec2> ellipse(glm::vec2 c, glm::vec2 r, int n, float turn = 0.0f) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

// The same shape drawn rim piece by rim piece: the solid inside (or band) with fillConvex, each
// rim quad with fillConvexRamp.
void drawInPieces(Rasterizer& r, const RimLines& outer, const RimLines* hole, const Rgba& c) {
    const std::size_t n = outer.clear.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (hole) {
            const std::array<glm::vec2, 4> solid{outer.solid[i], outer.solid[j], hole->solid[j],
                                                 hole->solid[i]};
            r.fillConvex(solid, c);
        }
        for (const RimLines* rim : {&outer, hole}) {
            if (!rim) continue;
            const std::array<glm::vec2, 4> quad{rim->solid[i], rim->solid[j], rim->clear[j], rim->clear[i]};
            const glm::vec3 p = rim->ramps[i];
            r.fillConvexRamp(quad, {c[0], c[1], c[2]}, p.x, {p.y, p.z});
        }
    }
    if (!hole) r.fillConvex(outer.solid, c);
}

// Noise with some see-through pixels, so that blends onto opaque and onto clear pixels, and
// runs that mix the two, are all compared.
void fillNoise(Rasterizer& r, unsigned seed) {
    r.clear({0, 0, 0, 0});
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const auto v = static_cast<std::uint8_t>(seed >> 24);
            const bool seeThrough = (seed >> 8) % 7 == 0;
            r.fillRect(static_cast<float>(x), static_cast<float>(y), 1, 1,
                       {v, static_cast<std::uint8_t>(255 - v), 90,
                        static_cast<std::uint8_t>(seeThrough ? 100 : 255)});
        }
}

// How far p lies inside a convex outline (negative outside).
float depthIn(const std::vector<glm::vec2>& convex, glm::vec2 p) {
    float area = 0, depth = 1e30f;
    for (std::size_t i = 0, n = convex.size(); i < n; ++i)
        area += convex[i].x * convex[(i + 1) % n].y - convex[(i + 1) % n].x * convex[i].y;
    for (std::size_t i = 0, n = convex.size(); i < n; ++i) {
        const glm::vec2 a = convex[i], d = convex[(i + 1) % n] - a;
        const float side = (d.x * (p.y - a.y) - d.y * (p.x - a.x)) / std::sqrt(glm::dot(d, d));
        depth = std::min(depth, area >= 0 ? side : -side);
    }
    return depth;
}

} // namespace

TEST(RasterizerTest, OnePassFeatheredFillMatchesThePieceByPieceFill) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> outline;
        std::optional<std::vector<glm::vec2>> hole;
        Rgba color;
        std::optional<std::array<int, 4>> clip; // x, y, w, h
    };
    const std::vector<Case> cases = {
        {"disc at a sub-pixel spot",
         ellipse({31.3f, 30.7f}, {17.2f, 17.2f}, 24),
         {},
         {250, 200, 40, 255},
         {}},
        {"small see-through disc", ellipse({12.6f, 50.2f}, {3.1f, 3.1f}, 9), {}, {40, 120, 255, 150}, {}},
        {"thin slanted bar",
         {{5.2f, 8.1f}, {58.4f, 20.3f}, {57.9f, 22.6f}, {4.7f, 10.4f}},
         {},
         {255, 255, 255, 255},
         {}},
        {"polygon over the canvas's corner",
         {{-9.5f, -6.2f}, {21.4f, -3.3f}, {18.1f, 19.7f}, {-4.4f, 15.2f}},
         {},
         {200, 30, 30, 200},
         {}},
        {"disc cut by a clip",
         ellipse({40.0f, 40.0f}, {20.5f, 14.0f}, 28, 0.3f),
         {},
         {10, 220, 90, 255},
         {{{30, 27, 19, 20}}}},
        {"ring",
         ellipse({32.4f, 32.1f}, {24.0f, 24.0f}, 30),
         ellipse({32.4f, 32.1f}, {17.5f, 17.5f}, 30),
         {255, 160, 0, 255},
         {}},
        // Few points: a row's sides cross several rim pieces, the hole's top and bottom rows most.
        {"small octagonal ring",
         ellipse({20.3f, 44.6f}, {9.0f, 9.0f}, 8, 0.2f),
         ellipse({20.3f, 44.6f}, {5.5f, 5.5f}, 8, 0.2f),
         {30, 200, 255, 255},
         {}},
        {"flat turned ring",
         ellipse({40.2f, 20.7f}, {21.0f, 8.0f}, 20, 0.5f),
         ellipse({40.2f, 20.7f}, {17.0f, 4.5f}, 20, 0.5f),
         {250, 90, 120, 255},
         {}},
        {"see-through ring off the edge, clipped",
         ellipse({58.0f, 12.0f}, {14.0f, 11.0f}, 26),
         ellipse({58.0f, 12.0f}, {10.5f, 7.5f}, 26),
         {120, 60, 250, 128},
         {{{0, 3, 62, 40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RimLines outer = rimOf(c.outline, 0.5f, c.color[3], false);
        std::optional<RimLines> hole;
        if (c.hole) hole = rimOf(*c.hole, 0.5f, c.color[3], true);
        Rasterizer pieces(64, 64), onePass(64, 64);
        for (Rasterizer* r : {&pieces, &onePass}) {
            fillNoise(*r, 7);
            if (c.clip) r->setClip((*c.clip)[0], (*c.clip)[1], (*c.clip)[2], (*c.clip)[3]);
        }
        drawInPieces(pieces, outer, hole ? &*hole : nullptr, c.color);
        const Rasterizer::Rim holeRim = hole ? hole->rim() : Rasterizer::Rim{};
        onePass.fillFeathered(outer.rim(), hole ? &holeRim : nullptr, c.color);

        // The alpha planes are the same; only the float sums along a row may round one step apart.
        int changed = 0, differ = 0;
        Rasterizer background(64, 64);
        fillNoise(background, 7);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t a = pieces.pixel(x, y), b = onePass.pixel(x, y);
                if (a != background.pixel(x, y)) ++changed;
                if (a == b) continue;
                ++differ;
                // Inside the solid part every pixel is blended alike, to the bit.
                const glm::vec2 centre(x + 0.5f, y + 0.5f);
                ASSERT_FALSE(depthIn(outer.solid, centre) > 0.01f &&
                             !(hole && depthIn(hole->solid, centre) > -0.01f))
                    << "solid pixel " << x << "," << y;
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_LE(std::abs(static_cast<int>((a >> shift) & 255u) -
                                       static_cast<int>((b >> shift) & 255u)),
                              1)
                        << "at " << x << "," << y;
            }
        EXPECT_GT(changed, 20);
        EXPECT_LE(differ, changed / 50 + 1);
        if (c.clip) {
            // Nothing outside the clip moved.
            const auto [cx, cy, cw, ch] = *c.clip;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inside = x >= cx && y >= cy && x < cx + cw && y < cy + ch;
                    if (!inside) {
                        ASSERT_EQ(onePass.pixel(x, y), background.pixel(x, y)) << x << "," << y;
                    }
                }
        }
    }
}

// A see-through rectangle, the menus' dimming, blends four pixels at a time: over opaque and clear
// pixels, at odd widths and cut by the clip, it gives the bits of blending each pixel on its own.
TEST(RasterizerTest, ASeeThroughRectangleBlendsAsEachPixelAlone) {
    const struct {
        float x, y, w, h;
        std::uint8_t alpha;
    } cases[] = {{0, 0, 64, 64, 128}, {3, 5, 7, 9, 1}, {-6, 10, 31, 5, 254}, {40, -3, 40, 70, 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " alpha " + std::to_string(c.alpha));
        Rasterizer whole(64, 64), each(64, 64);
        fillNoise(whole, 7);
        fillNoise(each, 7);
        const std::array<std::uint8_t, 4> colour{200, 30, 120, c.alpha};
        whole.fillRect(c.x, c.y, c.w, c.h, colour);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h)
                    each.fillRect(static_cast<float>(x), static_cast<float>(y), 1, 1, colour);
        int differing = 0;
        for (int i = 0; i < 64 * 64; ++i) differing += whole.pixels()[i] != each.pixels()[i] ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}
