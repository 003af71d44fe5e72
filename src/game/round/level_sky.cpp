#include "game/round/level_sky.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace game {

void LevelSky::start() {
    // Set when the level first becomes active rather than at creation, so the camera the scene
    // finishes building with is the one painted.
    if (engine::Camera* cam = engine::Camera::main(object().scene())) paint(*cam);
}

void LevelSky::paint(engine::Camera& camera) const {
    camera.skyGradient = true;
    camera.skyTop = skyTop;
    camera.skyBottom = skyBottom;
}

} // namespace game
