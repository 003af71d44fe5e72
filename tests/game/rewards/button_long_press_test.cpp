/*
 * Drives a hold button with direct pointer calls and whole frames of 1/60 s, counting its start
 * and end events. While the pointer is held, the start count grows by one per frame; a release
 * over the button brings one end, and leaving it or letting go elsewhere brings none.
 */
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"
#include "game/rewards/button_long_press.h"

#include <gtest/gtest.h>

namespace {

struct LongPress : ::testing::Test {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::ButtonLongPress* button = nullptr;
    int starts = 0, ends = 0;
    engine::Subscription a, b;

    void SetUp() override {
        engine::Time::reset();
        auto& o = scenes.current().createObject("Hold");
        o.addComponent<engine::Widget>();
        button = &o.addComponent<game::ButtonLongPress>();
        a = button->onLongPressStart.subscribe([this] { ++starts; });
        b = button->onLongPressEnd.subscribe([this] { ++ends; });
        // Runs the new component through one frame before a test presses it, so that frame is not
        // among those counted.
        frames(1);
    }
    void TearDown() override { engine::Time::reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
};

TEST_F(LongPress, HeldTenFramesItStartsTenTimesAndReleasedItEndsOnce) {
    button->pointerDown({0, 0});
    frames(10);
    EXPECT_EQ(starts, 10);
    EXPECT_EQ(ends, 0);
    button->pointerUp({0, 0}, true);
    frames(5);
    EXPECT_EQ(starts, 10);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(button->longPressTriggered);
}

TEST_F(LongPress, DraggedOffItStopsStartingWithoutAnEnd) {
    for (bool byExit : {true, false}) {
        // Both passes share one button, so the second also needs it to accept a press after being
        // dragged off.
        starts = ends = 0;
        button->pointerDown({0, 0});
        frames(3);
        if (byExit)
            button->pointerExit();
        else
            button->pointerUp({500, 500}, false); // let go somewhere else
        frames(5);
        EXPECT_EQ(starts, 3) << byExit;
        EXPECT_EQ(ends, 0) << byExit;
        EXPECT_FALSE(button->isPointerDown);
    }
}

} // namespace
