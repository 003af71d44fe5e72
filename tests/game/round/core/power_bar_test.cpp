/*
 * Drives the launch power bar inside a test round and checks its sweep, its pause behaviour and
 * which of its three buttons shows. Holding starts with dismountDown, each frame then moves the
 * value by game time, and dismountUp launches the round. The tests call prepare, simulating and
 * propsplacing themselves to switch the buttons. The time scale is global, so a test that changes
 * it sets it back to 1.
 */
#include "engine/ui/filled_sprite.h"
#include "game/round/core/power_bar.h"
#include "game/round/round_fixture.h"

#include <gtest/gtest.h>

namespace {

struct PowerBarFixture : roundtest::RoundFixture {
    game::PowerBar* bar = nullptr;
    engine::FilledSprite* fill = nullptr;
    engine::SceneObject *dismount = nullptr, *reset = nullptr, *ready = nullptr;

    void SetUp() override {
        RoundFixture::SetUp();
        auto& ui = scenes.current().createObject("Bar");
        fill = &ui.createChild("Fill").addComponent<engine::FilledSprite>();
        dismount = &ui.createChild("Dismount");
        reset = &ui.createChild("Reset");
        ready = &ui.createChild("Ready");
        // The parent is switched off while the component is added, so that its references are
        // filled in before its first activation uses them.
        ui.setActive(false);
        bar = &ui.addComponent<game::PowerBar>();
        bar->imageSprite = fill;
        bar->dismount = dismount;
        bar->reset = reset;
        bar->ready = ready;
        ui.setActive(true); // first activation: empty bar, launch mode
    }
};

TEST_F(PowerBarFixture, TheFirstHeldFrameOnlyTurnsTheSweepAndTheFillStaysInItsRange) {
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    EXPECT_TRUE(dismount->activeSelf());
    EXPECT_FALSE(reset->activeSelf());
    bar->dismountDown();
    frames(1);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    EXPECT_EQ(bar->side, 1);
    frames(1);
    // The first held frame only set the direction, so after two frames one step has been added:
    // 1.8 / 60 = 0.03.
    EXPECT_NEAR(bar->Value(), 1.8f / 60.0f, 1e-4f);
    // 1.8 lengths a second: the top is reached, clamped, and the bar turns.
    bool sawTop = false;
    float last = bar->Value();
    // 180 frames are three seconds, or 5.4 lengths of travel, so the bar meets both ends more than
    // once.
    for (int i = 0; i < 180; ++i) {
        frames(1);
        const float v = bar->Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // The exact comparison works because the value is clamped to 1 at the top.
        if (v == 1.0f) {
            sawTop = true;
            EXPECT_EQ(bar->side, -1);
        }
        EXPECT_LE(std::abs(v - last), 1.8f / 60.0f + 1e-4f);
        last = v;
    }
    EXPECT_TRUE(sawTop);
    EXPECT_FLOAT_EQ(fill->fillAmount(), bar->Value());
    bar->setValue(3.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    bar->setValue(-1.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
}

TEST_F(PowerBarFixture, APausedGameFreezesAHeldBar) {
    bar->dismountDown();
    // One frame to turn and nine steps of 0.03 give about 0.27, well below the top.
    frames(10);
    const float held = bar->Value();
    ASSERT_GT(held, 0.0f);
    engine::Time::setTimeScale(0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(bar->Value(), held);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PowerBarFixture, AReleaseBeforeAnyFrameLaunchesAtZeroAndResetShowsTenGameSecondsIn) {
    bar->dismountDown();
    bar->dismountUp();
    EXPECT_FALSE(bar->down);
    EXPECT_EQ(gc->State(), game::GAMESTATE::SIMULATING);
    bar->simulating();
    EXPECT_FALSE(dismount->activeSelf());
    gameSeconds(9.9);
    EXPECT_FALSE(reset->activeSelf());
    gameSeconds(0.2);
    EXPECT_TRUE(reset->activeSelf());

    // A reset before the ten seconds cancels the pending button; slow motion stretches the wait.
    bar->prepare();
    bar->simulating();
    gameSeconds(5.0);
    bar->prepare();
    // Five and six seconds make 11 since the launch, so a wait that was not cancelled would have
    // shown the button by now.
    gameSeconds(6.0);
    EXPECT_FALSE(reset->activeSelf());
    bar->simulating();
    engine::Time::setTimeScale(0.5f);
    for (int i = 0; i < 60 * 19; ++i) frames(1); // 19 real seconds = 9.5 game seconds
    EXPECT_FALSE(reset->activeSelf());
    // Another 60 frames at half speed add 0.5 game seconds to the 9.5, which completes the ten.
    frames(60);
    EXPECT_TRUE(reset->activeSelf());
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PowerBarFixture, PropPlacingShowsOnlyTheReadyButton) {
    bar->propsplacing();
    EXPECT_FALSE(dismount->activeSelf());
    EXPECT_FALSE(reset->activeSelf());
    EXPECT_TRUE(ready->activeSelf());
    bar->prepare();
    EXPECT_TRUE(dismount->activeSelf());
    EXPECT_FALSE(ready->activeSelf());
}

} // namespace
