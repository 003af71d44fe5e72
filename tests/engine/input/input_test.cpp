/*
 * Feeds hand-made events to an Input object and checks what it reports within a frame and across
 * frames. Every test opens a frame with beginFrame, feeds events and then reads the state.
 * One-frame answers such as a key going down or the wheel sum are cleared by the next beginFrame,
 * while held keys, the pointer and a claim on it carry over.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Input, KeysGoDownOnceHoldAndComeUp) {
    Input in;
    in.beginFrame();
    in.feed(InputEvent::keyDown(KeyCode::S));
    EXPECT_TRUE(in.keyDown(KeyCode::S));
    EXPECT_TRUE(in.keyHeld(KeyCode::S));
    EXPECT_TRUE(in.anyKeyDown());

    in.beginFrame();
    in.feed(InputEvent::keyDown(KeyCode::S, /*repeat=*/true)); // auto-repeat is not a new press
    EXPECT_FALSE(in.keyDown(KeyCode::S));
    EXPECT_TRUE(in.keyHeld(KeyCode::S));

    in.beginFrame();
    in.feed(InputEvent::keyUp(KeyCode::S));
    EXPECT_TRUE(in.keyUp(KeyCode::S));
    EXPECT_FALSE(in.keyHeld(KeyCode::S));

    in.beginFrame();
    EXPECT_FALSE(in.keyUp(KeyCode::S));
    EXPECT_FALSE(in.keyDown(KeyCode::Unknown));
}

TEST(Input, PressAndReleaseInOneFrameAreBothSeen) {
    Input in;
    in.beginFrame();
    in.feed(InputEvent::pointerDown({10, 20}));
    in.feed(InputEvent::pointerUp({12, 20}));
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    // Held is the state after the last event, whereas pressed and released remember what happened
    // during the frame, so a click shorter than a frame is not lost.
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pressPosition(), glm::vec2(10, 20));
    EXPECT_EQ(in.pointerPosition(), glm::vec2(12, 20));
}

TEST(Input, DragNeedsTheThresholdAndWheelAddsUp) {
    Input in;
    in.beginFrame();
    in.feed(InputEvent::pointerDown({100, 100}));
    in.feed(InputEvent::pointerMove({104, 100}));
    EXPECT_FALSE(in.dragging());
    in.beginFrame();
    in.feed(InputEvent::pointerMove({130, 100}));
    EXPECT_TRUE(in.dragging());
    // The delta covers this frame alone: from 104, where the last frame left the pointer, to 130
    // is 26, not the 30 travelled since the press.
    EXPECT_EQ(in.pointerDelta(), glm::vec2(26, 0));
    in.feed(InputEvent::wheelAt({130, 100}, {0, 1}));
    in.feed(InputEvent::wheelAt({130, 100}, {0, 2}));
    EXPECT_EQ(in.wheel(), glm::vec2(0, 3));
    in.beginFrame();
    EXPECT_EQ(in.wheel(), glm::vec2(0, 0));
}

// The UI's claim on a press hides it from the world from the press through the frame of its
// release, and the next press starts unclaimed.
TEST(Input, AClaimedPressIsHiddenFromTheWorldUntilReleased) {
    Input in;
    in.beginFrame();
    in.feed(InputEvent::pointerDown({5, 5}));
    in.claimPointer();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_FALSE(in.worldPointerPressed());

    in.beginFrame();
    // Nothing claims the pointer again in this frame, so the claim has to survive beginFrame.
    EXPECT_FALSE(in.worldPointerHeld());
    in.feed(InputEvent::pointerUp({5, 5}));
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.worldPointerReleased());

    in.beginFrame();
    in.feed(InputEvent::pointerDown({300, 300}));
    EXPECT_TRUE(in.worldPointerPressed());

    in.feed(InputEvent::wheelAt({0, 0}, {0, 1}));
    in.claimWheel();
    EXPECT_EQ(in.worldWheel(), glm::vec2(0, 0));
}

TEST(Input, LosingFocusLetsGoOfEverythingHeld) {
    Input in;
    in.beginFrame();
    in.feed(InputEvent::keyDown(KeyCode::D));
    in.feed(InputEvent::pointerDown({1, 1}));
    in.beginFrame();
    in.feed(InputEvent::focusLost());
    // No keyUp or pointerUp was fed: the loss of focus itself has to produce the releases, or a
    // key let go in another window would stay held.
    EXPECT_FALSE(in.keyHeld(KeyCode::D));
    EXPECT_TRUE(in.keyUp(KeyCode::D));
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.pointerReleased());
}
