/*
 * Checks the direct image blit against the rasteriser's textured triangles, which serve as the
 * reference. Each case is drawn twice over an identical background, once as two triangles and once
 * by blitImage into a copy of the background's pixels, and the two results are compared channel by
 * channel. Fixed random seeds make the pictures and backgrounds repeatable, so a difference comes
 * from the drawing and not from the input. Further tests cover the quads the blit hands back, the
 * input it accepts but draws nothing for, and the clip as it reaches the blit through the canvas.
 */
#include "engine/render/image_blit.h"

#include "engine/core/random.h"
#include "engine/render/image.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/rasterizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Rgba = std::array<std::uint8_t, 4>;
using Corners = std::array<glm::vec2, 4>;

constexpr int kW = 48, kH = 36;

// Texels of every kind a picture has: clear (with colour left in them, as a picture's clear
// parts often have), see-through, opaque, and runs of one colour.
Image testImage(int w, int h, std::uint32_t seed) {
    RandomGenerator rng(seed);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // Kind 0 is clear, kind 1 see-through, and the rest are opaque unless kind 3 copies its
        // neighbour.
        const int kind = rng.range(0, 4);
        const std::uint8_t r = static_cast<std::uint8_t>(rng.range(0, 256)),
                           g = static_cast<std::uint8_t>(rng.range(0, 256)),
                           b = static_cast<std::uint8_t>(rng.range(0, 256));
        const std::uint8_t a = kind == 0 ? 0 : kind == 1 ? static_cast<std::uint8_t>(rng.range(1, 255)) : 255;
        // The first column never copies: texel 0 has nothing before it, and in later rows the
        // texel before is the end of the row above. The copy takes alpha too, so a run may also be
        // clear or see-through.
        const bool sameAsLeft = i % w > 0 && kind == 3;
        for (int k = 0; k < 4; ++k)
            px[static_cast<std::size_t>(i) * 4 + k] = sameAsLeft ? px[static_cast<std::size_t>(i - 1) * 4 + k]
                                                                 : (k == 0   ? r
                                                                    : k == 1 ? g
                                                                    : k == 2 ? b
                                                                             : a);
    }
    return Image(w, h, std::move(px));
}

// A background of opaque blocks, or (seeThrough) a clear canvas with a few see-through blocks, as
// a picture drawn for later use as a texture has.
void paintBackground(Rasterizer& r, bool seeThrough) {
    r.clear(seeThrough ? Rgba{0, 0, 0, 0} : Rgba{30, 40, 50, 255});
    // The fixed seed gives every call the same blocks for the same seeThrough. Both drawing
    // helpers and the changed-pixel count rely on that.
    RandomGenerator rng(5);
    for (int i = 0; i < 24; ++i) {
        const Rgba c{static_cast<std::uint8_t>(rng.range(0, 256)),
                     static_cast<std::uint8_t>(rng.range(0, 256)),
                     static_cast<std::uint8_t>(rng.range(0, 256)),
                     static_cast<std::uint8_t>(seeThrough ? rng.range(20, 200) : 255)};
        r.fillRect(rng.range(-4.0f, 44.0f), rng.range(-4.0f, 32.0f), rng.range(2.0f, 16.0f),
                   rng.range(2.0f, 12.0f), c);
    }
}

// Corners go round from the top left: top right, bottom right, bottom left. The texture
// coordinates in drawWithTriangles follow the same order, so a case mirrors its picture just by
// reordering corners.
Corners rect(float x, float y, float w, float h) {
    return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

// One quad to draw both ways. uv is an origin and a size, not two corners: {0.25, 0.5, 0.5, 0.25}
// spans u 0.25 to 0.75 and v 0.5 to 0.75. Without a clip the whole canvas is open.
struct BlitCase {
    std::string name;
    Corners corners;
    glm::ivec2 imageSize;
    Rgba tint = {255, 255, 255, 255};
    glm::vec4 uv = {0, 0, 1, 1};
    std::optional<std::array<int, 4>> clip; // x, y, w, h
    bool seeThrough = false;
};

struct Drawn {
    std::vector<std::uint32_t> pixels;
};

Drawn drawWithTriangles(const BlitCase& c, const Image& img) {
    Rasterizer r(kW, kH);
    paintBackground(r, c.seeThrough);
    // Set only after the background is painted, so the clip cuts the picture and not the blocks
    // behind it.
    if (c.clip) r.setClip((*c.clip)[0], (*c.clip)[1], (*c.clip)[2], (*c.clip)[3]);
    std::array<CanvasVertex, 4> quad{};
    const std::array<glm::vec2, 4> uvs{glm::vec2(c.uv.x, c.uv.y), glm::vec2(c.uv.x + c.uv.z, c.uv.y),
                                       glm::vec2(c.uv.x + c.uv.z, c.uv.y + c.uv.w),
                                       glm::vec2(c.uv.x, c.uv.y + c.uv.w)};
    for (int i = 0; i < 4; ++i) quad[i] = {c.corners[i], c.tint[0], c.tint[1], c.tint[2], c.tint[3], uvs[i]};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(quad, idx, &img);
    // Copied out because the pixels belong to the local rasteriser.
    return {std::vector<std::uint32_t>(r.pixels(), r.pixels() + kW * kH)};
}

// Lets the rasteriser paint only the background, then blits into a copy of its pixels. If the blit
// declines, the result is not a finished picture, so callers that care pass handled.
Drawn drawWithBlit(const BlitCase& c, const Image& img, BlitPath path, bool* handled = nullptr) {
    Rasterizer r(kW, kH);
    paintBackground(r, c.seeThrough);
    Drawn d{std::vector<std::uint32_t>(r.pixels(), r.pixels() + kW * kH)};
    BlitTarget t{d.pixels.data(), kW, kH, 0, 0, kW, kH};
    if (c.clip) {
        const auto [x, y, w, h] = *c.clip;
        // The far edges are worked out from the unclamped origin, then kept from falling below the
        // near ones. For {30, -5, 40, 20} this gives x 30 to 48 and y 0 to 15; adding the height
        // to the clamped y would wrongly reach 20.
        t.clipX0 = std::clamp(x, 0, kW);
        t.clipY0 = std::clamp(y, 0, kH);
        t.clipX1 = std::clamp(x + w, t.clipX0, kW);
        t.clipY1 = std::clamp(y + h, t.clipY0, kH);
    }
    const bool ok = blitImage(t, img, c.corners, c.tint, c.uv, path);
    if (handled) *handled = ok;
    return d;
}

// The largest gap in any one of the four bytes. The packed values can't be subtracted whole:
// 0xFF102030 and 0xFF112030 are 65536 apart as numbers but only one step apart in a channel.
int channelDiff(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int s = 0; s < 32; s += 8)
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> s) & 255u) - static_cast<int>((b >> s) & 255u)));
    return worst;
}

BlitCase at(std::string name, const Corners& corners, glm::ivec2 imageSize) {
    BlitCase c;
    c.name = std::move(name);
    c.corners = corners;
    c.imageSize = imageSize;
    return c;
}

std::vector<BlitCase> cases() {
    std::vector<BlitCase> v = {
        at("one to one on whole pixels", rect(5, 4, 13, 11), {13, 11}),
        at("one to one off the pixel grid", rect(5.3f, 4.6f, 13, 11), {13, 11}),
        at("scaled up", rect(2.25f, 1.75f, 37.5f, 29.0f), {7, 5}),
        at("scaled down", rect(3.4f, 2.2f, 21.0f, 9.5f), {53, 29}),
        at("one texel", rect(10, 10, 9, 7), {1, 1}),
        at("hangs over the left", rect(-9.5f, 6, 20, 14), {9, 7}),
        at("hangs over the right", rect(36.5f, 6, 20, 14), {9, 7}),
        at("hangs over the top", rect(8, -7.3f, 20, 14), {9, 7}),
        at("hangs over the bottom", rect(8, 27.7f, 20, 14), {9, 7}),
        at("bigger than the canvas", rect(-20, -15, 90, 70), {11, 9}),
        at("mirrored", Corners{{{30.5f, 4}, {8.5f, 4}, {8.5f, 25}, {30.5f, 25}}}, {9, 7}),
        at("upside down", Corners{{{8, 28.5f}, {31, 28.5f}, {31, 6.5f}, {8, 6.5f}}}, {9, 7}),
    };
    v.push_back(at("cut by a clip", rect(4, 3, 40, 30), {11, 9}));
    v.back().clip = {9, 7, 17, 13};
    v.push_back(at("a clip past the canvas", rect(4, 3, 40, 30), {11, 9}));
    v.back().clip = {30, -5, 40, 20};
    v.push_back(at("tinted", rect(6.5f, 5.5f, 30, 22), {9, 7}));
    v.back().tint = {255, 90, 160, 255};
    v.push_back(at("tinted and faded", rect(6.5f, 5.5f, 30, 22), {9, 7}));
    v.back().tint = {255, 180, 40, 120};
    v.push_back(at("an atlas entry", rect(6, 4, 24, 24), {16, 16}));
    v.back().uv = {0.25f, 0.5f, 0.5f, 0.25f};
    v.push_back(at("onto a see-through picture", rect(3.5f, 2.5f, 38, 28), {9, 7}));
    v.back().tint = {255, 255, 255, 200};
    v.back().seeThrough = true;
    return v;
}

} // namespace

TEST(ImageBlitTest, DrawsWhatTheTexturedTrianglesDrawWithinARoundingStep) {
    std::uint32_t seed = 1;
    for (const BlitCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // The seed moves on with each case, so inserting a case in the middle changes the pictures
        // of those after it.
        const Image img = testImage(c.imageSize.x, c.imageSize.y, seed++);
        const Drawn want = drawWithTriangles(c, img);
        bool handled = false;
        const Drawn got = drawWithBlit(c, img, BlitPath::Best, &handled);
        ASSERT_TRUE(handled);
        int worst = 0, differing = 0, changed = 0;
        for (int i = 0; i < kW * kH; ++i) {
            const int d = channelDiff(want.pixels[i], got.pixels[i]);
            worst = std::max(worst, d);
            differing += d > 0;
        }
        // The comparison means something only where the picture shows.
        Rasterizer background(kW, kH);
        paintBackground(background, c.seeThrough);
        for (int i = 0; i < kW * kH; ++i) changed += want.pixels[i] != background.pixels()[i];
        EXPECT_GT(changed, 10);
        EXPECT_LE(worst, 1);
        // A step now and then where the two sample a hair apart, never a pattern of them.
        EXPECT_LE(differing, changed / 20 + 2);
        // The plain path is the same arithmetic a channel at a time: the same bits.
        EXPECT_EQ(drawWithBlit(c, img, BlitPath::Plain).pixels, got.pixels);
    }
}

// False means the caller still has to draw the quad; true means nothing is left to do, even when
// nothing was drawn. A zero width, an empty image and a NaN position all count as done.
TEST(ImageBlitTest, TurnedQuadsAndEmptyOnesAreLeftToTheCaller) {
    const Image img = testImage(5, 5, 3);
    std::vector<std::uint32_t> px(kW * kH, 0xFF102030u);
    const BlitTarget t{px.data(), kW, kH, 0, 0, kW, kH};
    const Corners turned{{{10, 2}, {20, 8}, {14, 18}, {4, 12}}};
    EXPECT_FALSE(blitImage(t, img, turned, {255, 255, 255, 255}, {0, 0, 1, 1}));
    EXPECT_TRUE(blitImage(t, img, rect(5, 5, 0, 10), {255, 255, 255, 255}, {0, 0, 1, 1}));
    EXPECT_TRUE(blitImage(t, Image(), rect(5, 5, 10, 10), {255, 255, 255, 255}, {0, 0, 1, 1}));
    EXPECT_TRUE(blitImage(t, img, rect(NAN, 5, 10, 10), {255, 255, 255, 255}, {0, 0, 1, 1}));
    // All four calls share this buffer, so one comparison shows that none of them wrote a pixel,
    // the declined one included.
    EXPECT_EQ(px, std::vector<std::uint32_t>(kW * kH, 0xFF102030u));
}

// The canvas keeps the clip for the image path, and forgets it with the rasteriser's.
TEST(ImageBlitTest, TheCanvasClipHoldsForPictures) {
    OffscreenCanvas canvas(40, 30);
    canvas.clear({0, 0, 0, 1});
    std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    const Image img(4, 4, white);
    canvas.setClip(PixelRect{10, 8, 12, 9});
    // The picture covers the whole canvas, so an ignored clip would show as white outside the
    // rectangle.
    canvas.drawImage(img, rect(0, 0, 40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The far edges are exclusive: 10 + 12 = 22 and 8 + 9 = 17. Red alone tells white from
            // the black background.
            const bool inside = x >= 10 && x < 22 && y >= 8 && y < 17;
            ASSERT_EQ(canvas.pixel(x, y).r, inside ? 255 : 0) << x << "," << y;
        }
}
