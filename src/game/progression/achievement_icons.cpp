/*
 * Paints the ten achievement badges from code and adds them to the shared sprite atlas. kBadges
 * holds two colours and a drawing function for each category, indexed by achievement id.
 * ensureAchievementIcons() turns the ids whose sprites are absent into recipes, and each recipe
 * paints the common disc first and then calls the badge's own picture. Pictures use coordinates
 * around the badge's centre, with y growing downward.
 */
#include "game/progression/achievement_icons.h"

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

using Pen = SpritePen;

// r is the distance from the star's centre to its tips; the inner corners lie at 0.42 of it. The
// centre sits 1.5 below the origin, so with r = 17 the top tip is at y = -15.5.
void star(Pen& p, float r, Color col) {
    // Five triangles round a pentagon: every piece is convex.
    std::vector<glm::vec2> inner;
    for (int i = 0; i < 5; ++i) {
        // Angles are in radians: -1.5708 points straight up, 1.2566 is a fifth of a turn and
        // 0.6283 a tenth, which puts each inner corner halfway between two tips.
        const float a = -1.5708f + 0.6283f + i * 1.2566f;
        inner.push_back({std::cos(a) * r * 0.42f, std::sin(a) * r * 0.42f + 1.5f});
    }
    p.poly(inner, col);
    for (int i = 0; i < 5; ++i) {
        const float a = -1.5708f + i * 1.2566f;
        const glm::vec2 tip{std::cos(a) * r, std::sin(a) * r + 1.5f};
        // Tip i stands between inner corners i - 1 and i. Adding 4 modulo 5 steps back by one
        // without going negative, so tip 0 uses corners 4 and 0.
        p.poly({tip, inner[(i + 4) % 5], inner[i]}, col);
    }
}

// One round badge per category: a coloured disc with a darker rim and a white pictogram.
struct Badge {
    Color face, rim;
    // The badge is passed in so that a picture can paint with its face colour, as the turning
    // arrow does to cut a gap.
    std::function<void(Pen&, const Badge&)> picture;
};

// The position in the array is the achievement id, so entries cannot be reordered. Another badge
// needs both this size and the loop in ensureAchievementIcons() raised.
const Badge kBadges[10] = {
    // 0: rounds played, a finish flag
    {rgb(52, 152, 235), rgb(28, 102, 176),
     [](Pen& p, const Badge&) {
         p.line(-9, -15, -9, 16, 4, kWhite);
         p.poly({{-8, -15}, {13, -8}, {-8, -1}}, kWhite);
     }},
    // 1: score, a star
    {rgb(255, 176, 38), rgb(206, 126, 14), [](Pen& p, const Badge&) { star(p, 17, kWhite); }},
    // 2: bones broken, a bone
    {rgb(160, 166, 174), rgb(112, 118, 127),
     [](Pen& p, const Badge&) {
         p.line(-9, 9, 9, -9, 7, kWhite);
         for (glm::vec2 end : {glm::vec2(-11, 11), glm::vec2(11, -11)}) {
             // The shaft runs along (1, -1), so (1, 1) is square to it. The offset is about 2.83
             // on each axis and sets two knobs side by side at each end.
             const glm::vec2 side = glm::normalize(glm::vec2(1, 1)) * 4.0f;
             p.circle(end.x + side.x, end.y + side.y, 5, kWhite);
             p.circle(end.x - side.x, end.y - side.y, 5, kWhite);
         }
     }},
    // 3: parts torn off, a limb in two pieces
    {rgb(236, 88, 80), rgb(172, 50, 44),
     [](Pen& p, const Badge&) {
         p.line(-13, 11, -3, 1, 8, kWhite);
         p.line(4, -4, 13, -13, 8, kWhite);
         p.circle(-14, 12, 5, kWhite);
     }},
    // 4: time in the air, a rising arrow over a cloud
    {rgb(86, 196, 230), rgb(40, 142, 182),
     [](Pen& p, const Badge&) {
         p.circle(-7, 9, 7, kWhite);
         p.circle(3, 6, 9, kWhite);
         p.circle(11, 10, 6, kWhite);
         // The flat strip fills the space under the three circles and gives the cloud a straight
         // base at y = 16.
         p.poly({{-12, 10}, {16, 10}, {16, 16}, {-12, 16}}, kWhite);
         p.line(0, -4, 0, -14, 4, kWhite);
         p.poly({{-7, -11}, {0, -19}, {7, -11}}, kWhite);
     }},
    // 5: flips, a turning arrow
    {rgb(155, 89, 220), rgb(108, 52, 168),
     [](Pen& p, const Badge& b) {
         // The order matters: the full ring comes first, a patch in the face colour then opens it,
         // and the arrowhead goes on top at the edge of the gap.
         p.ring(0, 1, 15, 5, kWhite);
         p.poly({{0, -19}, {0, -9}, {-14, -9}, {-14, -19}}, b.face); // the gap of the arrow
         p.poly({{-2, -21}, {-2, -7}, {8, -14}}, kWhite);
     }},
    // 6: vehicle parts broken, a wheel
    {rgb(98, 199, 62), rgb(58, 146, 36),
     [](Pen& p, const Badge&) {
         p.ring(0, 0, 16, 5, kWhite);
         for (int i = 0; i < 3; ++i) {
             // Each line passes through the hub, so three of them, 60 degrees apart, make six
             // spokes.
             const float a = i * 1.0472f;
             p.line(std::cos(a) * -12, std::sin(a) * -12, std::cos(a) * 12, std::sin(a) * 12, 3, kWhite);
         }
         p.circle(0, 0, 4.5f, kWhite);
     }},
    // 7: coins earned, a coin
    {rgb(252, 196, 40), rgb(206, 140, 16),
     [](Pen& p, const Badge&) {
         p.ring(0, 0, 15, 3.5f, kWhite);
         star(p, 8, kWhite);
     }},
    // 8: videos watched, a play sign
    {rgb(240, 98, 146), rgb(186, 52, 104),
     [](Pen& p, const Badge&) {
         p.poly({{-8, -13}, {14, 0}, {-8, 13}}, kWhite);
     }},
    // 9: coins bought, a plus
    {rgb(255, 140, 66), rgb(208, 96, 30),
     [](Pen& p, const Badge&) {
         p.line(0, -13, 0, 13, 7, kWhite);
         p.line(-13, 0, 13, 0, 7, kWhite);
     }},
};

} // namespace

void ensureAchievementIcons() {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    std::vector<engine::SpriteAtlas::Recipe> recipes;
    for (int id = 0; id < 10; ++id) {
        const std::string name = "achie" + std::to_string(id);
        // Sprites already in the atlas are skipped, so repeated calls add nothing and a partly
        // filled set is completed.
        if (atlas.has(name)) continue;
        recipes.push_back({name, {64.0f, 64.0f}, {}, [id](Canvas& c, const PixelRect& a, float tpu) {
                               const Badge& b = kBadges[id];
                               Pen p{c, a, tpu};
                               // Painted from back to front: a translucent shadow, the rim colour
                               // shifted down by 1.5 so that it shows as a lower edge, the face,
                               // the outline and last the picture.
                               p.circle(0, 2, 29, rgb(0, 0, 0, 60));
                               p.circle(0, 1.5f, 28, b.rim);
                               p.circle(0, 0, 28, b.face);
                               p.ring(0, 0, 28, 2.5f, b.rim);
                               b.picture(p, b);
                           }});
    }
    if (!recipes.empty()) atlas.addPage(recipes);
}

} // namespace game
