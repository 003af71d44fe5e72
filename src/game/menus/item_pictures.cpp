/*
 * Draws catalogue items into pictures and stores them in the shared sprite atlas under a category
 * prefix plus the item's id. ensure() walks the four pools and hands the items whose names the
 * atlas lacks to draw(), which has render() make the image and then adds it at a size in reference
 * units. render() builds the item in a temporary scene, draws it on a transparent canvas and crops
 * the result to the visible pixels. The atlas is the only state kept between calls.
 */
#include "game/menus/item_pictures.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite_atlas.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/shop_type.h"
#include "game/ragdoll/doll.h"

#include <algorithm>

namespace game {

namespace {
// With the half view below, 512 pixels cover 32 world units, or 16 pixels per unit. Parts of an
// item more than 16 units sideways or up from its origin fall off the canvas.
constexpr int kCanvasPx = 512;
constexpr float kViewHalfUnits = 16.0f; // world units from the item's origin to the canvas edge
} // namespace

engine::Image ItemPictures::render(const engine::Template& item) {
    // The item is built in a scene of its own and never woken: no physics, no sounds, no
    // registration with the round; only its shapes are drawn.
    engine::Scene stage("item picture");
    stage.beginBuild();
    engine::SceneObject& built = engine::instantiate(item, stage, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // The doll's launch pusher is a prop of the round, not part of the doll's picture.
    if (Doll* doll = built.getComponent<Doll>()) {
        // Either end of the pusher may be unset, so the two are tested separately. They must be
        // hidden before the draw, or they would also widen the crop.
        if (doll->pushStart) doll->pushStart->setActive(false);
        if (doll->pushEnd) doll->pushEnd->setActive(false);
    }
    engine::SceneObject& eye = stage.createObject("Eye");
    eye.transform().setPosition({0.0f, 0.0f, -10.0f});
    auto& cam = eye.addComponent<engine::Camera>();
    cam.orthographicSize = kViewHalfUnits;
    // The background has to stay fully transparent, because the crop below tells the item from the
    // background by alpha alone. A sky would count as drawn and fill the whole canvas.
    cam.backgroundColor = {0, 0, 0, 0};
    cam.skyGradient = false;

    engine::OffscreenCanvas canvas(kCanvasPx, kCanvasPx);
    canvas.clear({0, 0, 0, 0});
    stage.system<engine::Renderer>().draw(canvas, &cam);
    const engine::Image drawn = canvas.toImage();
    stage.clear();
    stage.endBuild();

    const int w = drawn.width(), h = drawn.height();
    const std::vector<std::uint8_t>& px = drawn.pixels();
    // The box starts inside out, with x0 = 512 and x1 = -1. If no pixel passes the test it stays
    // that way, and the check after the loops returns an empty image.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    // A pixel with alpha 8 or less does not widen the box, so a faint fringe outside it is cut
    // away; one that lies inside the box is still copied.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return {};
    // Both edges belong to the box, hence the + 1: columns 100 to 299 make a width of 200.
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(cw) * ch * 4);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::size_t from = (static_cast<std::size_t>(y + y0) * w + (x + x0)) * 4;
                std::uint8_t v = px[from + c];
                // Drawn over clear black the colour is premultiplied; the atlas wants it straight.
                const int a = px[from + 3];
                // A colour value of 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 is left
                // out to avoid dividing by zero, alpha 255 needs no change, and the cap keeps a
                // value above its alpha from overflowing the byte.
                if (c < 3 && a > 0 && a < 255) v = static_cast<std::uint8_t>(std::min(255, v * 255 / a));
                out[(static_cast<std::size_t>(y) * cw + x) * 4 + c] = v;
            }
    return engine::Image(cw, ch, std::move(out));
}

bool ItemPictures::draw(const engine::Template& item, const std::string& name) {
    engine::Image image = render(item);
    if (image.empty()) return false;
    // The longer side becomes 96 units and the other keeps the proportion: 200 by 100 pixels gives
    // 96 by 48. The empty test above keeps the divisor from being zero.
    const float longer = static_cast<float>(std::max(image.width(), image.height()));
    const glm::vec2 size{kPictureUnits * static_cast<float>(image.width()) / longer,
                         kPictureUnits * static_cast<float>(image.height()) / longer};
    // The image is moved away here, so its size has to be read before this call.
    engine::SpriteAtlas::shared().add(name, std::move(image), size);
    return true;
}

void ItemPictures::ensure(const GameFlowData& data) {
    const std::pair<SHOP_TYPE, const std::vector<CatalogueEntry>*> pools[] = {
        {SHOP_TYPE::DOLL, &data.dollPoolPrefab},
        {SHOP_TYPE::VEHICLE, &data.vehiclePoolPrefab},
        {SHOP_TYPE::KIT, &data.kitPoolPrefab},
        {SHOP_TYPE::PROP, &data.propPoolPrefab}};
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    // The "none" rows (id -1) show a crossed-out circle.
    std::vector<engine::SpriteAtlas::Recipe> none;
    for (const auto& entry : pools) {
        // Follows the same naming rule as the items below, where std::to_string(-1) gives "-1", so
        // a row with id -1 looks for this very name.
        const std::string name = std::string(picturePrefix(entry.first)) + "-1";
        if (atlas.has(name)) continue;
        none.push_back(
            {name, {72.0f, 72.0f}, {}, [](engine::Canvas& c, const engine::PixelRect& a, float tpu) {
                 const glm::vec2 mid{a.x + a.w * 0.5f, a.y + a.h * 0.5f};
                 const float r = 30.0f * tpu, w = 8.0f * tpu;
                 const engine::Color grey = engine::Color::rgb255(150, 156, 166);
                 c.fillRing(mid, r, w, grey);
                 // The slash runs at 45 degrees, 0.7071 on each axis, and its ends lie 30 - 4 = 26
                 // units from the middle, so they meet the ring's stroke instead of passing beyond
                 // its radius.
                 const glm::vec2 d = glm::vec2(0.7071f, -0.7071f) * (r - w * 0.5f);
                 c.drawLine(mid - d, mid + d, w, grey);
             }});
    }
    if (!none.empty()) atlas.addPage(none);
    for (const auto& [kind, pool] : pools)
        for (const CatalogueEntry& e : *pool) {
            const std::string name = std::string(picturePrefix(kind)) + std::to_string(e.id);
            if (atlas.has(name) || !e.prefab) continue;
            // Caught per item, so one template that throws costs only its own picture and the loop
            // goes on to the rest.
            try {
                if (!draw(*e.prefab, name))
                    engine::Log::warn("the item {} draws nothing; its row has no picture", name);
            } catch (const std::exception& ex) {
                engine::Log::error("the picture of {} could not be drawn: {}", name, ex.what());
            }
        }
}

} // namespace game
