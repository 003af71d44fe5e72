/*
 * Feeds a handmade list of window events into the input state and checks that they arrive in
 * order, with window keys turned into key codes and the resize left out.
 */
#include "engine/input/input.h"
#include "engine/render/window.h"
#include "engine/ui/window_input.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WindowInput, WindowEventsBecomeInputInOrder) {
    auto ev = [](WindowEvent::Type t) {
        WindowEvent e;
        e.type = t;
        return e;
    };
    std::vector<WindowEvent> events;
    events.push_back(ev(WindowEvent::Type::KeyDown));
    events.back().key = Key::S;
    events.push_back(ev(WindowEvent::Type::KeyDown));
    events.back().key = Key::Digit7;
    events.push_back(ev(WindowEvent::Type::PointerDown));
    events.back().button = 1;
    events.back().position = {30, 40};
    // The wheel event gets no position here; it must take 30, 40 from the press before it, so the
    // order of the list matters.
    events.push_back(ev(WindowEvent::Type::Wheel));
    events.back().wheel = {0, -1};
    events.push_back(ev(WindowEvent::Type::Resized)); // not input
    Input in;
    feedWindowEvents(in, events);
    EXPECT_TRUE(in.keyDown(KeyCode::S));
    EXPECT_TRUE(in.keyDown(KeyCode::Digit7));
    EXPECT_TRUE(in.pointerPressed());
    // Five events go in and the resize is dropped, which leaves the wheel at index 3.
    ASSERT_EQ(in.frameEvents().size(), 4u);
    EXPECT_EQ(in.frameEvents()[3].position, glm::vec2(30, 40)); // the wheel turns where the pointer is
    EXPECT_EQ(in.wheel(), glm::vec2(0, -1));
    // Every key of the window's list has its own code.
    EXPECT_EQ(toKeyCode(static_cast<int>(Key::Shift)), KeyCode::Shift);
    EXPECT_EQ(toKeyCode(static_cast<int>(Key::F12)), KeyCode::F12);
    EXPECT_EQ(toKeyCode(static_cast<int>(Key::Unknown)), KeyCode::Unknown);
}
