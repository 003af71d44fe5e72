/*
 * Draws the menu's round icon buttons from code and adds them to the shared sprite atlas as one
 * page. Each button is a recipe: a common routine paints shadow, lip and face, then a small lambda
 * paints the pictogram on top. Coordinates are centred on the button, with y growing downwards.
 * Later shapes cover earlier ones, so holes and gaps are painted in the face colour and the order
 * of the calls matters.
 */
#include "game/menus/menu_sprites.h"

#include "engine/render/canvas.h"
#include "engine/ui/sprite_atlas.h"
#include "game/common/sprite_pen.h"

#include <glm/glm.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace game {

namespace {

using engine::Canvas;
using engine::Color;
using engine::PixelRect;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgb255(r, g, b, a); }
const Color kWhite = rgb(255, 255, 255);

struct Palette {
    Color face, lip;
};

using Pen = SpritePen;

using Icon = std::function<void(Pen&, const Palette&)>;

// A disc with a lip and a soft shadow and a white pictogram, 96×96 like the built-in ones.
engine::SpriteAtlas::Recipe roundButton(std::string name, Palette pal, Icon icon) {
    // The palette and the icon are captured by value because the recipe outlives this call. The
    // lip sits 4 units lower than the face with the same radius, so only its lower edge shows.
    return {std::move(name), {96, 96}, {}, [pal, icon](Canvas& c, const PixelRect& a, float tpu) {
                Pen p{c, a, tpu};
                p.circle(0, 7, 40, rgb(0, 0, 0, 82), 12 * tpu);
                p.circle(0, 3, 40, pal.lip);
                p.circle(0, -1, 40, pal.face);
                icon(p, pal);
            }};
}

const Palette kOrange{rgb(255, 176, 38), rgb(206, 126, 14)};
const Palette kPurple{rgb(155, 105, 230), rgb(108, 66, 176)};
const Palette kGrey{rgb(160, 166, 174), rgb(112, 118, 127)};
const Palette kBlue{rgb(66, 150, 236), rgb(38, 100, 172)};
const Palette kRed{rgb(236, 88, 80), rgb(172, 50, 44)};

} // namespace

void ensureMenuSprites() {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    // All the buttons are added in one page, so finding this one means the others are there too.
    if (atlas.has("btn_settings")) return;
    std::vector<engine::SpriteAtlas::Recipe> r;
    // A shopping bag with its handle.
    r.push_back(roundButton("btn_shop", kPurple, [](Pen& p, const Palette&) {
        p.ring(0, -10, 10, 3.5f, kWhite);
        p.rect(-18, -8, 18, 20, 4, kWhite);
    }));
    // A cup on a foot.
    r.push_back(roundButton("btn_achie", kOrange, [](Pen& p, const Palette& pal) {
        p.ring(-17, -8, 8, 3.5f, kWhite);
        p.ring(17, -8, 8, 3.5f, kWhite);
        p.rect(-14, -20, 14, -2, 3, kWhite);
        p.circle(0, -2, 14, kWhite);
        p.rect(-3, 8, 3, 16, 1, kWhite);
        p.rect(-12, 14, 12, 20, 2, kWhite);
        p.circle(0, -8, 4, pal.face);
    }));
    // A circling arrow: start over.
    r.push_back(roundButton("btn_reset", kGrey, [](Pen& p, const Palette& pal) {
        p.ring(0, 2, 17, 5.5f, kWhite);
        // A patch in the face colour cuts the upper left quarter out of the ring; the arrowhead is
        // then set at the gap's edge.
        p.poly({{0, 2}, {-2, -24}, {-26, -24}, {-26, 0}}, pal.face);
        p.poly({{1, -23}, {-13, -15}, {1, -7}}, kWhite);
    }));
    // The power sign.
    r.push_back(roundButton("btn_quit", kRed, [](Pen& p, const Palette& pal) {
        p.ring(0, 2, 18, 5.5f, kWhite);
        // The ring's top lies at 2 - 18 = -16, inside this patch, which opens the gap for the
        // upright stroke.
        p.rect(-7, -26, 7, -4, 3, pal.face);
        p.line(0, -20, 0, 0, 5.5f, kWhite);
    }));
    // A cog: eight teeth round a ring.
    r.push_back(roundButton("btn_settings", kBlue, [](Pen& p, const Palette& pal) {
        for (int i = 0; i < 8; ++i) {
            // The step is an eighth of a turn in radians: for i = 2 the tooth points straight
            // down, from (0, 14) to (0, 26).
            const float a = static_cast<float>(i) * 0.785398f;
            p.line(std::cos(a) * 12, 2 + std::sin(a) * 12, std::cos(a) * 24, 2 + std::sin(a) * 24, 8, kWhite);
        }
        p.circle(0, 2, 17, kWhite);
        p.circle(0, 2, 7, pal.face);
    }));
    atlas.addPage(r);
}

} // namespace game
