/*
 * Draws three round buttons with vector shapes and adds them to the shared sprite atlas as one
 * page. A common recipe paints the shadow, lip and face of a button, then hands the same pen to a
 * callback that paints the icon on top. Coordinates are centred on the button with y growing
 * downwards, and later shapes cover earlier ones.
 */
#include "game/rewards/reward_sprites.h"

#include "engine/render/canvas.h"
#include "engine/ui/sprite_atlas.h"
#include "game/common/sprite_pen.h"

#include <glm/glm.hpp>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Canvas;
using engine::Color;
using engine::PixelRect;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgb255(r, g, b, a); }
const Color kWhite = rgb(255, 255, 255);

using Pen = SpritePen;

engine::SpriteAtlas::Recipe roundButton(std::string name, Color face, Color lip,
                                        std::function<void(Pen&)> icon) {
    // The recipe's function captures the colours and the icon by value, because it is stored in
    // the recipe and outlives this call.
    return {std::move(name), {96, 96}, {}, [face, lip, icon](Canvas& c, const PixelRect& a, float tpu) {
                Pen p{c, a, tpu};
                // Three discs of radius 40 are stacked from back to front, each placed higher than
                // the last (y 7, 3, -1), so a strip of lip and shadow stays visible below the
                // face.
                p.circle(0, 7, 40, rgb(0, 0, 0, 82), 12 * tpu);
                p.circle(0, 3, 40, lip);
                p.circle(0, -1, 40, face);
                icon(p);
            }};
}

// A wedge of the wheel from angle a0 to a1 (radians, clockwise from up on screen).
void wedge(Pen& p, float r, float a0, float a1, Color col) {
    // The centre point followed by seven arc points forms a fan. For a slot of 45 degrees the arc
    // is cut into six chords of 7.5 degrees each.
    std::vector<glm::vec2> pts{{0, 0}};
    for (int i = 0; i <= 6; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / 6.0f;
        // Angle 0 gives (0, -r), straight up, and a quarter turn gives (r, 0), to the right, which
        // is why the wheel runs clockwise.
        pts.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    p.poly(pts, col);
}

} // namespace

void ensureRewardSprites() {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    // All three sprites go in with a single addPage call, so finding one of them means the page is
    // there and repeated calls do nothing.
    if (atlas.has("btn_spin")) return;
    std::vector<engine::SpriteAtlas::Recipe> r;
    // A prize wheel of eight slots under its pointer.
    r.push_back(roundButton("btn_spin", rgb(242, 177, 52), rgb(196, 128, 20), [](Pen& p) {
        const Color slots[] = {rgb(232, 85, 78),  kWhite, rgb(63, 167, 214), kWhite,
                               rgb(89, 205, 144), kWhite, rgb(95, 75, 182),  kWhite};
        constexpr float kPi = std::numbers::pi_v<float>;
        // The white disc sits 2 units lower than the wheel and is 3 units larger, which leaves a
        // rim of 1 unit at the top and 5 at the bottom.
        p.circle(0, 2, 27, kWhite);
        // Slot i covers 45 degrees from i * 45. The extra 0.02 radians let neighbouring wedges
        // overlap, so no gap shows between them.
        for (int i = 0; i < 8; ++i)
            wedge(p, 24, static_cast<float>(i) * kPi / 4, static_cast<float>(i + 1) * kPi / 4 + 0.02f,
                  slots[i]);
        p.circle(0, 0, 6, rgb(29, 36, 48));
        p.circle(0, 0, 3, kWhite);
        // The pointer hangs from above the wheel with its tip at y -19, inside the wheel's radius
        // of 24, so it must be drawn after the wedges.
        p.poly({{-7, -31}, {7, -31}, {0, -19}}, rgb(29, 36, 48));
    }));
    // A gift box with its ribbon and bow.
    r.push_back(roundButton("offer_starter", rgb(89, 205, 144), rgb(44, 150, 96), [](Pen& p) {
        const Color ribbon = rgb(232, 85, 78);
        p.rect(-20, -4, 20, 22, 3, kWhite);
        p.rect(-23, -12, 23, -2, 3, kWhite);
        // Drawn after box and lid and as tall as both together, from -12 to 22, so the ribbon
        // crosses them without a break.
        p.rect(-4, -12, 4, 22, 1, ribbon);
        p.circle(-8, -17, 6, ribbon);
        p.circle(8, -17, 6, ribbon);
        p.circle(0, -14, 4, ribbon);
    }));
    // A snowflake: three crossing bars, each with a pair of twigs near both ends.
    r.push_back(roundButton("offer_holiday", rgb(63, 151, 214), rgb(34, 100, 160), [](Pen& p) {
        constexpr float kPi = std::numbers::pi_v<float>;
        // Six arms from the centre, 60 degrees apart, pair up into the three bars.
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * kPi / 3;
            const glm::vec2 d{std::sin(a), -std::cos(a)};
            // A quarter turn of d, used to spread the twigs to both sides of the arm.
            const glm::vec2 n{-d.y, d.x};
            p.line(0, 0, 26 * d.x, 26 * d.y, 5, kWhite);
            // Twigs leave the arm 15 units out. For the arm pointing up, d is (0, -1) and n is (1,
            // 0), so they run from (0, -15) to (8, -23) and (-8, -23).
            const glm::vec2 m = d * 15.0f, t1 = m + (d + n) * 8.0f, t2 = m + (d - n) * 8.0f;
            p.line(m.x, m.y, t1.x, t1.y, 4, kWhite);
            p.line(m.x, m.y, t2.x, t2.y, 4, kWhite);
        }
        p.circle(0, 0, 6, kWhite);
    }));
    atlas.addPage(r);
}

} // namespace game
