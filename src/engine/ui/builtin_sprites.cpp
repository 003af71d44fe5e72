/*
 * Builds the recipes that the UI sprites are drawn from. builtinSpriteRecipes only collects names,
 * reference sizes, slice borders and drawing functions; pixels appear later, when a recipe's
 * function is called with a canvas, a pixel area and a scale. Most functions wrap those three in a
 * Pen, which turns reference units into pixels, so the shapes keep their proportions at any scale.
 * Shapes are painted back to front, typically shadow, lip, face and then pictogram, so the order
 * of the calls is part of the picture.
 */
#include "engine/ui/sprite_atlas.h"

#include <cmath>

// The built-in UI sprites, drawn from shapes in one palette: rounded buttons with a darker lip and
// a soft shadow, round icon buttons with white pictograms, panels, bars, coins, stars and locks.
namespace engine {

namespace {

// Channels run from 0 to 255, alpha included: kShadow's 82 is black at about 32 percent.
Color rgb(int r, int g, int b, int a = 255) { return Color::rgb255(r, g, b, a); }

// The lip is the darker colour that shows below the face. Pictograms also paint with the face
// colour to look cut through to the button.
struct Palette {
    Color face, lip;
};
const Palette kGreen{rgb(98, 199, 62), rgb(58, 146, 36)};
const Palette kGrey{rgb(160, 166, 174), rgb(112, 118, 127)};
const Palette kBlue{rgb(52, 152, 235), rgb(28, 102, 176)};
const Palette kPink{rgb(240, 98, 146), rgb(186, 52, 104)};
const Palette kRed{rgb(236, 88, 80), rgb(172, 50, 44)};
const Palette kOrange{rgb(255, 176, 38), rgb(206, 126, 14)};
const Color kShadow = rgb(0, 0, 0, 82);
const Color kWhite = rgb(255, 255, 255);

// Draws in reference units around the middle of the sprite's area.
struct Pen {
    Canvas& c;
    PixelRect area;
    // Pixels per reference unit; at 2, a 96-unit sprite covers 192 pixels.
    float tpu;
    glm::vec2 centre() const { return {area.x + area.w * 0.5f, area.y + area.h * 0.5f}; }
    // The origin is the middle of the area and y grows downwards, so at(0, -10) lies above the
    // centre.
    glm::vec2 at(float x, float y) const { return centre() + glm::vec2(x, y) * tpu; }
    // Corner-based placement for sprites laid out from their top-left.
    glm::vec2 corner(float x, float y) const { return area.min() + glm::vec2(x, y) * tpu; }
    // Takes two opposite corners, not a size. At a tpu of 2, box(6, 4, 194, 64) starts 12 and 8
    // pixels into the area and measures 376 by 120.
    PixelRect box(float x0, float y0, float x1, float y1) const {
        const glm::vec2 a = corner(x0, y0), b = corner(x1, y1);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The feather is in pixels and is not scaled here, unlike the radius. The default therefore
    // stays one pixel at any scale, while soft shadows pass a multiple of tpu to grow with the
    // sprite.
    void circle(float x, float y, float r, Color col, float feather = 1.0f) {
        c.fillCircle(at(x, y), r * tpu, col, feather);
    }
    void ring(float x, float y, float r, float t, Color col) { c.fillRing(at(x, y), r * tpu, t * tpu, col); }
    void line(float x0, float y0, float x1, float y1, float w, Color col) {
        c.drawLine(at(x0, y0), at(x1, y1), w * tpu, col, true);
    }
    // The points must outline a convex shape in order, because they go to fillConvex; concave
    // figures have to be split, as star does.
    void poly(std::initializer_list<glm::vec2> pts, Color col, float feather = 1.0f) {
        std::vector<glm::vec2> out;
        for (const auto& p : pts) out.push_back(at(p.x, p.y));
        c.fillConvex(out, col, feather);
    }
    void rect(float x0, float y0, float x1, float y1, float r, Color col) {
        const glm::vec2 a = at(x0, y0), b = at(x1, y1);
        c.fillRoundedRect({a.x, a.y, b.x - a.x, b.y - a.y}, r * tpu, col);
    }
    // Sets one clip rectangle rather than stacking them. unclip goes back to the whole sprite
    // area, not to an earlier clip, so pairs cannot be nested.
    void clipTo(float x0, float y0, float x1, float y1) {
        const glm::vec2 a = at(x0, y0), b = at(x1, y1);
        c.setClip(PixelRect{a.x, a.y, b.x - a.x, b.y - a.y});
    }
    void unclip() { c.setClip(area); }
};

// A star's outline is concave, so it is filled as five triangles around a pentagon. The colour
// should be opaque, since the pieces overlap, and outer must be above zero because grow divides by
// inner.
void star(Pen& p, float x, float y, float outer, Color col) {
    const float inner = outer * 0.48f;
    glm::vec2 tips[5], dents[5];
    for (int i = 0; i < 5; ++i) {
        // Tip 0 points straight up at -90 degrees and the next follows at -18, clockwise on
        // screen. Each dent lies 36 degrees on, halfway to the next tip.
        const float a = glm::radians(-90.0f + 72.0f * static_cast<float>(i));
        const float b = a + glm::radians(36.0f);
        tips[i] = {x + outer * std::cos(a), y + outer * std::sin(a)};
        dents[i] = {x + inner * std::cos(b), y + inner * std::sin(b)};
    }
    // (i + 4) % 5 is the previous dent with wrap-around: tip 0 stands between dents 4 and 0.
    for (int i = 0; i < 5; ++i) p.poly({dents[(i + 4) % 5], tips[i], dents[i]}, col);
    // The middle covers the tips' inner edges, so no seam shows where they meet.
    std::vector<glm::vec2> mid;
    // Pushes the pentagon's corners out by 0.6 pixel whatever the scale. With inner 4.8 and tpu 2
    // the factor is (4.8 + 0.3) / 4.8 = 1.0625.
    const float grow = (inner + 0.6f / p.tpu) / inner;
    for (auto d : dents) mid.push_back(p.at(x + (d.x - x) * grow, y + (d.y - y) * grow));
    p.c.fillConvex(mid, col, 0.0f);
}

// A wide button: 200×80 with room for its shadow; sliced so it stretches to any size.
SpriteAtlas::Recipe wideButton(std::string name, Palette pal) {
    // The rounded sides end 6 + 22 = 28 units in, within the 30-unit side borders, so stretching
    // the width leaves the curves alone. The palette is captured by value because the recipe
    // outlives this call.
    return {std::move(name), {200, 80}, {30, 28, 30, 32}, [pal](Canvas& c, const PixelRect& a, float tpu) {
                Pen p{c, a, tpu};
                const float r = 22;
                // Reaches 4 units below the lip, so the shadow shows mainly underneath.
                c.fillRoundedRect(p.box(6, 9, 194, 74), r * tpu, kShadow, 12 * tpu);
                c.fillRoundedRect(p.box(6, 4, 194, 70), r * tpu, pal.lip);
                // Shares its top and sides with the lip but ends at 64 instead of 70, which leaves
                // a 6-unit strip of the darker colour.
                c.fillRoundedRect(p.box(6, 4, 194, 64), r * tpu, pal.face);
                // A faint light band along the top edge gives the face some depth.
                Color hi = kWhite;
                hi.a = 0.16f;
                c.fillRoundedRect(p.box(12, 7, 188, 22), 10 * tpu, hi, 3 * tpu);
            }};
}

using Icon = std::function<void(Pen&, const Palette&)>;

// A round icon button, 96×96: a disc with a lip and a shadow, and a white pictogram.
SpriteAtlas::Recipe roundButton(std::string name, Palette pal, Icon icon) {
    // No slice borders: a disc would lose its shape if its middle were stretched. The icon is
    // copied into the lambda and called last, on top of the disc.
    return {std::move(name), {96, 96}, {}, [pal, icon](Canvas& c, const PixelRect& a, float tpu) {
                Pen p{c, a, tpu};
                p.circle(0, 7, 40, kShadow, 12 * tpu);
                // Same radius as the face but 4 units lower, so only a crescent shows at the
                // bottom.
                p.circle(0, 3, 40, pal.lip);
                p.circle(0, -1, 40, pal.face);
                icon(p, pal);
            }};
}

void speaker(Pen& p) {
    p.rect(-22, -8, -12, 8, 2, kWhite);
    // Starts one unit inside the box, at -13 against -12, so that no gap opens between the two.
    // Nothing reaches past x = -1, which leaves the right side free for waves or a cross.
    p.poly({{-13, -8}, {-1, -19}, {-1, 19}, {-13, 8}}, kWhite);
}

// The white parts overlap into one silhouette. The shell's spiral is then drawn in the face
// colour, so pal has to be the palette of the disc behind it.
void snail(Pen& p, const Palette& pal) {
    p.rect(-22, 8, 24, 18, 5, kWhite); // foot
    p.circle(20, 6, 7, kWhite);        // head
    p.line(17, 2, 13, -12, 3, kWhite); // stalks
    p.line(23, 2, 27, -11, 3, kWhite);
    p.circle(13, -13, 3.5f, kWhite);
    p.circle(27, -12, 3.5f, kWhite);
    p.circle(-3, -4, 17, kWhite); // shell
    p.ring(-3, -4, 11, 3.2f, pal.face);
    p.circle(-1, -3, 4, pal.face);
}

// The wider stroke goes first: 9 units of face colour under 5 of white leave a 2-unit gap on
// either side, which keeps the slash readable across a white pictogram.
void crossOut(Pen& p, const Palette& pal) {
    p.line(-26, -26, 26, 26, 9, pal.face);
    p.line(-26, -26, 26, 26, 5, kWhite);
}

} // namespace

std::vector<SpriteAtlas::Recipe> builtinSpriteRecipes() {
    std::vector<SpriteAtlas::Recipe> r;
    r.push_back(wideButton("btn_xanh", kGreen));
    r.push_back(wideButton("btn_xam", kGrey));
    r.push_back(wideButton("btn_xanh_duong", kBlue));
    r.push_back(wideButton("btn_honfg", kPink));
    r.push_back(wideButton("btn_do", kRed));
    r.push_back(wideButton("btn_vang", kOrange));

    r.push_back(roundButton("btn_tieng_bat", kBlue, [](Pen& p, const Palette&) {
        speaker(p);
        // Keeps only the part of both rings right of x = 4, which turns them into sound waves;
        // whole rings would run across the speaker.
        p.clipTo(4, -40, 40, 40);
        p.ring(-2, 0, 13, 3.5f, kWhite);
        p.ring(-2, 0, 22, 3.5f, kWhite);
        p.unclip();
    }));
    r.push_back(roundButton("btn_tieng_tat", kGrey, [](Pen& p, const Palette&) {
        speaker(p);
        p.line(7, -9, 23, 7, 4.5f, kWhite);
        p.line(23, -9, 7, 7, 4.5f, kWhite);
    }));
    r.push_back(roundButton("btn_oc_sen", kGreen, [](Pen& p, const Palette& pal) { snail(p, pal); }));
    // The same snail on grey, with the slash drawn after it so that its gap cuts into the snail.
    r.push_back(roundButton("ocsen", kGrey, [](Pen& p, const Palette& pal) {
        snail(p, pal);
        crossOut(p, pal);
    }));
    r.push_back(roundButton("arrow_left", kBlue, [](Pen& p, const Palette&) {
        // The base lies 9 units from the centre and the tip 15, which puts the centroid at (9 + 9
        // - 15) / 3 = 1, near the middle. The other arrows turn the same numbers.
        p.poly({{9, -17}, {9, 17}, {-15, 0}}, kWhite);
    }));
    r.push_back(roundButton("arrow_right", kBlue, [](Pen& p, const Palette&) {
        p.poly({{-9, -17}, {15, 0}, {-9, 17}}, kWhite);
    }));
    r.push_back(roundButton("arrow_up", kBlue, [](Pen& p, const Palette&) {
        p.poly({{-17, 9}, {0, -15}, {17, 9}}, kWhite);
    }));
    r.push_back(roundButton("arrow_down", kBlue, [](Pen& p, const Palette&) {
        p.poly({{-17, -9}, {17, -9}, {0, 15}}, kWhite);
    }));
    r.push_back(roundButton("btn_close", kRed, [](Pen& p, const Palette&) {
        p.line(-12, -12, 12, 12, 7, kWhite);
        p.line(12, -12, -12, 12, 7, kWhite);
    }));
    r.push_back(roundButton("btn_pause", kBlue, [](Pen& p, const Palette&) {
        p.rect(-13, -15, -4, 15, 2.5f, kWhite);
        p.rect(4, -15, 13, 15, 2.5f, kWhite);
    }));
    r.push_back(roundButton("btn_play", kGreen, [](Pen& p, const Palette&) {
        p.poly({{-9, -16}, {16, 0}, {-9, 16}}, kWhite);
    }));
    r.push_back(roundButton("btn_home", kBlue, [](Pen& p, const Palette& pal) {
        p.poly({{-20, -1}, {0, -19}, {20, -1}}, kWhite);
        // The walls start 2 units above the roof's lower edge to hide the joint; the door is face
        // colour, so it reads as an opening.
        p.rect(-13, -3, 13, 16, 2, kWhite);
        p.rect(-4, 4, 4, 16, 1.5f, pal.face);
    }));
    r.push_back(roundButton("btn_replay", kGreen, [](Pen& p, const Palette& pal) {
        p.ring(0, 0, 17, 5.5f, kWhite);
        // Wipes the ring's upper right quarter with face colour. Its far corner (26, -26) is still
        // inside the disc, so the patch does not show. The arrowhead comes afterwards, centred on
        // the ring's radius at y = -17, or it would be wiped too.
        p.poly({{0, 0}, {2, -26}, {26, -26}, {26, -2}}, pal.face, 0.0f);
        p.poly({{-1, -25}, {13, -17}, {-1, -9}}, kWhite);
    }));
    r.push_back(roundButton("btn_check", kGreen, [](Pen& p, const Palette&) {
        p.line(-14, 1, -4, 11, 7, kWhite);
        // Starts at the end point of the first stroke, so the two join into one tick.
        p.line(-4, 11, 15, -11, 7, kWhite);
    }));

    // The corners end 10 + 24 = 34 units in, inside the 40-unit borders.
    r.push_back({"panel", {160, 160}, {40, 40, 40, 44}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     c.fillRoundedRect(p.box(10, 14, 150, 152), 24 * tpu, rgb(0, 0, 0, 70), 18 * tpu);
                     c.fillRoundedRect(p.box(10, 8, 150, 148), 24 * tpu, rgb(250, 250, 252));
                 }});
    r.push_back({"panel_dark", {120, 120}, {30, 30, 30, 30}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     c.fillRoundedRect(p.box(6, 6, 114, 114), 20 * tpu, rgb(30, 36, 48, 230));
                 }});
    r.push_back({"tile", {96, 96}, {26, 26, 26, 28}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     c.fillRoundedRect(p.box(6, 9, 90, 92), 16 * tpu, rgb(0, 0, 0, 60), 8 * tpu);
                     c.fillRoundedRect(p.box(6, 5, 90, 88), 16 * tpu, kWhite);
                 }});
    // A radius of 15 on a height of 30 makes the ends half circles. They finish at 1 + 15 = 16,
    // exactly the side border, so a change to one needs the other.
    r.push_back({"bar_bg", {64, 32}, {16, 15, 16, 15}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     c.fillRoundedRect(p.box(1, 1, 63, 31), 15 * tpu, rgb(38, 43, 54, 210));
                 }});
    // Same size, borders and shape as bar_bg, so that a fill laid over its background lines up.
    r.push_back({"bar_fill", {64, 32}, {16, 15, 16, 15}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     c.fillRoundedRect(p.box(1, 1, 63, 31), 15 * tpu, kWhite);
                 }});
    r.push_back({"white", {8, 8}, {}, [](Canvas& c, const PixelRect& a, float) { c.fillRect(a, kWhite); }});
    r.push_back({"circle", {64, 64}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     p.circle(0, 0, 31, kWhite);
                 }});
    r.push_back({"glow", {128, 128}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     // The feather is wider than the radius, so this is mostly fade rather than a
                     // disc.
                     p.circle(0, 0, 34, rgb(255, 255, 255, 150), 60 * tpu);
                 }});
    r.push_back({"coin", {48, 48}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     p.circle(0, 1.5f, 22, rgb(196, 128, 10));
                     p.circle(0, 0, 22, rgb(252, 196, 40));
                     p.ring(0, 0, 17, 2, rgb(222, 152, 16));
                     star(p, 0, 1, 10, rgb(226, 158, 18));
                 }});
    r.push_back({"star", {64, 64}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     // The darker copy sits 2 units lower and shows as a lip. star_off uses the
                     // same geometry, so swapping the two does not shift the picture.
                     star(p, 0, 3, 29, rgb(206, 140, 16));
                     star(p, 0, 1, 29, rgb(255, 204, 46));
                 }});
    r.push_back({"star_off", {64, 64}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     star(p, 0, 3, 29, rgb(140, 146, 156));
                     star(p, 0, 1, 29, rgb(196, 201, 208));
                 }});
    r.push_back({"lock", {48, 56}, {}, [](Canvas& c, const PixelRect& a, float tpu) {
                     Pen p{c, a, tpu};
                     // Cuts the ring off at y = 2 to leave the arch of the shackle; the body,
                     // which starts at -6, hides the cut ends.
                     p.clipTo(-24, -28, 24, 2);
                     p.ring(0, -6, 13, 5, rgb(150, 156, 166));
                     // Has to come before the body, which reaches down to 26 and would be cut off
                     // at 2.
                     p.unclip();
                     p.rect(-19, -4, 19, 26, 6, rgb(206, 140, 16));
                     p.rect(-19, -6, 19, 24, 6, rgb(255, 196, 44));
                     p.circle(0, 6, 4.5f, rgb(90, 60, 10));
                     p.rect(-2, 7, 2, 16, 1.5f, rgb(90, 60, 10));
                 }});
    return r;
}

} // namespace engine
