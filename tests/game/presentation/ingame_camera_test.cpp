/*
 * Checks the camera that follows the doll during a round and, in its other mode, frames the prop
 * slots. The tests place a spine or slots by hand, let frames run and read position and size back
 * from the camera. Following takes its target from the current doll, and a shake lays a passing
 * offset over it, while the props view goes by the listed slots alone.
 */
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/presentation/ingame_camera.h"
#include "game/ragdoll/doll_part.h"
#include "game/round/round_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using roundtest::RoundFixture;

// A round with the follow camera at depth -10 and size 8, and a doll whose spine the test places.
struct CameraFixture : RoundFixture {
    engine::Camera* cam = nullptr;
    game::IngameCamera* follow = nullptr;
    // A child of the doll, so it goes when the doll is destroyed and must not be used after that.
    engine::SceneObject* spine = nullptr;

    void SetUp() override {
        // The base set-up comes first, since the doll used below comes from it.
        RoundFixture::SetUp();
        auto& o = scenes.current().createObject("MainCamera");
        o.setTag("MainCamera");
        o.transform().setPosition({0.0f, 0.0f, -10.0f});
        cam = &o.addComponent<engine::Camera>();
        cam->orthographicSize = 8.0f;
        follow = &o.addComponent<game::IngameCamera>();
        // A fixed seed keeps the jitter, and so the largest offset measured, the same in every
        // run.
        follow->setShakeSeed(7);
        spine = &doll()->object().createChild("Spine");
        doll()->parts["Spine"] = &spine->addComponent<game::DollPart>();
        spine->transform().setPosition({0.0f, 0.0f, 0.0f});
    }
    glm::vec3 camPos() const { return cam->transform().position(); }
    void addSlot(glm::vec2 p) {
        auto& s = scenes.current().createObject("Slot");
        s.transform().setPosition({p, 0.0f});
        follow->loadedPropPlacers.emplace_back(&s);
    }
};

TEST_F(CameraFixture, PropsViewFramesItsSlotsAtTheSizesOfTheWidenedRanges) {
    struct Case {
        std::vector<glm::vec2> slots;
        float size;
        glm::vec2 centre;
    };
    // Ranges are widened by 3 on every side: 4 x 0 apart becomes 10 x 6.
    const Case cases[] = {
        {{{12, 4}}, 50.0f, {12, 4}},
        {{{0, 0}, {4, 0}}, 20.0f, {2, 0}},
        {{{0, 0}, {74, 4}}, 34.0f, {37, 2}},
        {{{0, 0}, {4, 34}}, 30.0f, {2, 17}},
        {{{0, 0}, {10, 10}, {5, 5}}, 20.0f, {5, 5}}, // equal sides use the height rule: 24 -> 20
    };
    for (const Case& c : cases) {
        // Only the list is emptied. The slot objects of earlier cases stay in the scene and must
        // not count.
        follow->loadedPropPlacers.clear();
        for (glm::vec2 p : c.slots) addSlot(p);
        const auto f = follow->propsFraming();
        EXPECT_FLOAT_EQ(f.orthoSize, c.size) << c.slots.size() << " slots";
        // Widening is equal on both sides, so the centre stays the middle of the range: 0 to 74
        // gives 37.
        EXPECT_NEAR(f.position.x, c.centre.x, 1e-4f);
        EXPECT_NEAR(f.position.y, c.centre.y, 1e-4f);
        EXPECT_FLOAT_EQ(f.position.z, -10.0f);
    }
    // Driven by the physics steps, the camera gets there.
    follow->propsView = true;
    // The three slots of the last case are still listed, hence the size 20 and the centre (5, 5).
    frames(60);
    EXPECT_NEAR(cam->orthographicSize, 20.0f, 1e-3f);
    EXPECT_NEAR(camPos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(camPos().z, -10.0f, 1e-4f);
}

TEST_F(CameraFixture, FollowKeepsItsDepthAndZoomsOutUpToTheCap) {
    spine->transform().setPosition({6.0f, 3.0f, 0.0f});
    follow->Shake(0.3f, 1.0f);
    float biggest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        // The doll runs off at 250 units per second.
        spine->transform().setPosition({6.0f + i * 4.0f, 3.0f, 0.0f});
        frames(1);
        EXPECT_FLOAT_EQ(camPos().z, -10.0f);
        biggest = std::max(biggest, cam->orthographicSize);
    }
    EXPECT_LE(biggest, 40.0f + 1e-3f);
    EXPECT_GT(biggest, 30.0f);
    // At rest over the doll the size settles at 0.7 x 8 x (1 + 0.2 x 10): the depth always counts.
    spine->transform().setPosition(camPos() + glm::vec3(0, 0, 10));
    frames(240);
    // The camera is straight over the doll, so the distance of 10 is depth alone. Without it the
    // size would be 5.6 instead of 16.8.
    EXPECT_NEAR(cam->orthographicSize, 0.7f * 8.0f * 3.0f, 0.05f);
    EXPECT_FLOAT_EQ(camPos().z, -10.0f);
}

TEST_F(CameraFixture, AShakeEndsAtItsDurationAndDoesNothingInPropsView) {
    spine->transform().setPosition({2.0f, 1.0f, 0.0f});
    frames(120); // settled on the doll
    follow->Shake(0.5f, 1.0f);
    float jitter = 0.0f;
    for (int i = 0; i < 24; ++i) { // 0.4 s
        frames(1);
        // The largest offset is kept because the jitter of a single frame may be close to zero.
        jitter = std::max(jitter, std::abs(camPos().x - 2.0f) + std::abs(camPos().y - 1.0f));
    }
    EXPECT_GT(jitter, 0.1f);
    // 0.4 s and 0.2 s together are past the shake's 0.5 s.
    gameSeconds(0.2);
    EXPECT_FLOAT_EQ(follow->_shakeStrength, 0.0f);
    frames(120);
    EXPECT_NEAR(camPos().x, 2.0f, 1e-3f);
    EXPECT_NEAR(camPos().y, 1.0f, 1e-3f);

    addSlot({30.0f, 5.0f});
    follow->propsView = true;
    frames(60);
    const glm::vec3 framed = camPos();
    follow->Shake(2.0f, 1.0f);
    // Half a second, well inside the 2 s of the shake, so a jitter would show.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_NEAR(camPos().x, framed.x, 1e-4f);
        EXPECT_NEAR(camPos().y, framed.y, 1e-4f);
    }
    EXPECT_NEAR(framed.x, 30.0f, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, 50.0f, 1e-3f);
}

TEST_F(CameraFixture, WithoutADollTheCameraStaysWhereItIs) {
    gc->currentDoll->object().destroy();
    frames(2);
    ASSERT_EQ(follow->dollTarget(), nullptr);
    // Moved only after the target is gone, so that anything still steering the camera would show
    // as a change from these values.
    cam->transform().setPosition({3.0f, 4.0f, -10.0f});
    cam->orthographicSize = 8.0f;
    frames(30);
    EXPECT_EQ(camPos(), glm::vec3(3.0f, 4.0f, -10.0f));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8.0f);
}

} // namespace
