#include "game/menus/level_pictures.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite_atlas.h"
#include "game/menus/level_item_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/round/level.h"
#include "game/round/level_sky.h"

#include <algorithm>

namespace game {

namespace {
// Twice the native size, so the picture stays crisp on a large window.
constexpr int kWidthPx = 426;
constexpr int kHeightPx = 240;
// World units seen across the picture: the launch point, the first drop and what follows it.
constexpr float kViewWidth = 150.0f;
} // namespace

engine::Image LevelPictures::render(const engine::Template& level) {
    // Built in a stage of its own and never woken: no physics, no sounds, no round; only the shapes.
    engine::Scene stage("level picture");
    stage.beginBuild();
    engine::SceneObject& built = engine::instantiate(level, stage, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    glm::vec2 from{0.0f, 0.0f};
    glm::vec2 xBound{-50.0f, 50.0f};
    if (const Level* lv = built.getComponent<Level>()) {
        from = glm::vec2(lv->vehicleSpawnPosition());
        xBound = lv->xBound;
    }
    // The start a little in from the left edge, its ground a third of the way up, inside the level.
    const float half = kViewWidth * 0.5f;
    const float halfHeight = half * static_cast<float>(kHeightPx) / static_cast<float>(kWidthPx);
    float cx = from.x - 25.0f + half;
    cx = std::clamp(cx, xBound.x + half, std::max(xBound.x + half, xBound.y - half));
    const float cy = from.y - 3.0f + halfHeight / 3.0f;

    engine::SceneObject& eye = stage.createObject("Eye");
    eye.transform().setPosition({cx, cy, -10.0f});
    auto& cam = eye.addComponent<engine::Camera>();
    cam.orthographicSize = halfHeight;
    cam.skyGradient = true;
    cam.skyTop = engine::Color::rgb255(93, 154, 214);
    cam.skyBottom = engine::Color::rgb255(242, 233, 216);
    if (const LevelSky* sky = built.getComponent<LevelSky>()) sky->paint(cam);

    engine::OffscreenCanvas canvas(kWidthPx, kHeightPx);
    stage.system<engine::Renderer>().draw(canvas, &cam);
    engine::Image drawn = canvas.toImage();
    stage.clear();
    stage.endBuild();
    return drawn;
}

void LevelPictures::ensure(const GameFlowData& data) {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::shared();
    for (const LevelEntry& level : data.levelList) {
        const std::string name = LevelItemUI::pictureName(level.levelID);
        if (atlas.has(name) || !level.prefab) continue;
        try {
            engine::Image picture = render(*level.prefab);
            if (picture.empty()) {
                engine::Log::warn("the level {} draws nothing; its entry has no picture", level.levelID);
                continue;
            }
            atlas.add(name, std::move(picture), {kWidthUnits, kHeightUnits});
        } catch (const std::exception& e) {
            engine::Log::error("the picture of level {} could not be drawn: {}", level.levelID, e.what());
        }
    }
}

} // namespace game
