/*
 * Checks that a level's own sky colours reach the main camera when the level starts, and that a
 * level without a sky leaves the camera as it was. Each test builds a small scene, instantiates a
 * level from JSON and runs one frame before reading the colours back. The second test also renders
 * a level picture from the same sky template and reads the colour out of its pixels.
 */
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "game/menus/level_pictures.h"
#include "game/round/level_sky.h"
#include "game/round/round_fixture.h"

#include <gtest/gtest.h>

namespace {

using roundtest::parse;

// A level whose sky is a dark red over a pale green, far from the gameplay scene's blue.
constexpr const char* kSkyLevel = R"({"name": "Dusk", "components": [
    {"type": "Level", "levelID": 7, "noVehicleSpawn": "A", "vehicleSpawn": "B"},
    {"type": "LevelSky", "skyTop": "#802010", "skyBottom": "#c0f0c0"}],
  "children": [{"name": "A"}, {"name": "B"}]})";

TEST(LevelSky, PaintsTheMainCameraWhenTheLevelStartsAndLeavesOtherCamerasAlone) {
    game::registerGameComponents();
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    engine::Scene& scene = scenes.current();
    auto& mainObject = scene.createObject("Main");
    mainObject.setTag("MainCamera");
    auto& main = mainObject.addComponent<engine::Camera>();
    auto& other = scene.createObject("Other").addComponent<engine::Camera>();
    // Taken before the level exists, so the last check compares against this untagged camera's own
    // starting colour.
    const engine::Color otherTop = other.skyTop;

    engine::instantiate(*parse(kSkyLevel), scene, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    loop.runFrame(1.0 / 60.0);

    EXPECT_TRUE(main.skyGradient);
    EXPECT_EQ(main.skyTop, engine::Color::rgb255(0x80, 0x20, 0x10));
    EXPECT_EQ(main.skyBottom, engine::Color::rgb255(0xc0, 0xf0, 0xc0));
    EXPECT_EQ(other.skyTop, otherTop);
}

TEST(LevelSky, ALevelWithoutOneKeepsTheSceneSkyAndALevelPictureShowsItsOwn) {
    game::registerGameComponents();
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    auto& main = scenes.current().createObject("Main").addComponent<engine::Camera>();
    main.skyGradient = true;
    const engine::Color before = main.skyTop;
    engine::instantiate(*parse(R"({"name": "Plain", "components": [{"type": "Level", "levelID": 1,
        "noVehicleSpawn": "A", "vehicleSpawn": "B"}], "children": [{"name": "A"}, {"name": "B"}]})"),
                        scenes.current(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    loop.runFrame(1.0 / 60.0);
    EXPECT_EQ(main.skyTop, before);

    // The level list draws the picture with a camera of its own: its top row is the level's sky.
    const engine::Image picture = game::LevelPictures::render(*parse(kSkyLevel));
    ASSERT_FALSE(picture.empty());
    const auto& px = picture.pixels();
    // Four bytes per pixel and no row offset make this the red byte of the middle pixel in row 0,
    // with green and blue right after it. The tolerance of 12 allows for the gradient having
    // already moved a little towards the bottom colour.
    const std::size_t mid = static_cast<std::size_t>(picture.width() / 2) * 4;
    EXPECT_NEAR(px[mid + 0], 0x80, 12);
    EXPECT_NEAR(px[mid + 1], 0x20, 12);
    EXPECT_NEAR(px[mid + 2], 0x10, 12);
}

} // namespace
