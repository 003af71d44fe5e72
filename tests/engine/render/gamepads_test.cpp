// A pad's stick and trigger, through SDL's virtual joystick and the window's event poll: the same
// path a plugged-in controller takes.
#include "engine/render/gamepads.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

const char* nameOf(Key k) {
    switch (k) {
    case Key::PadA: return "PadA";
    case Key::PadUp: return "PadUp";
    case Key::PadDown: return "PadDown";
    case Key::PadLeft: return "PadLeft";
    case Key::PadRight: return "PadRight";
    default: return nullptr;
    }
}

// The pad keys of one poll, as "+PadLeft -PadA ...".
std::string padKeys(Window& w) {
    std::string s;
    for (const WindowEvent& e : w.pollEvents()) {
        if (e.type != WindowEvent::Type::KeyDown && e.type != WindowEvent::Type::KeyUp) continue;
        const char* name = nameOf(e.key);
        if (!name) continue;
        s += (s.empty() ? "" : " ") + std::string(e.type == WindowEvent::Type::KeyDown ? "+" : "-") + name;
    }
    return s;
}

TEST(Gamepads, TheStickWorksTheCrossAndTheTriggerWorksA) {
    Window window;
    VirtualPad pad;
    if (!pad.attached()) GTEST_SKIP() << "SDL has no virtual joystick here";
    window.pollEvents();
    ASSERT_EQ(window.padCount(), 1);

    const struct {
        const char* what;
        PadAxis axis;
        float value;
        const char* keys;
    } steps[] = {
        {"a nudge is not a push", PadAxis::LeftX, -0.3f, ""},
        {"past half goes down once", PadAxis::LeftX, -0.7f, "+PadLeft"},
        {"held further sends nothing more", PadAxis::LeftX, -1.0f, ""},
        {"back between the lines still holds", PadAxis::LeftX, -0.4f, ""},
        {"under a quarter lets go", PadAxis::LeftX, -0.1f, "-PadLeft"},
        {"flicked across lets go and pushes the other way", PadAxis::LeftX, 0.8f, "+PadRight"},
        {"centred", PadAxis::LeftX, 0.0f, "-PadRight"},
        {"SDL's y grows downwards", PadAxis::LeftY, 0.9f, "+PadDown"},
        {"up", PadAxis::LeftY, -0.9f, "-PadDown +PadUp"},
        {"rest", PadAxis::LeftY, 0.0f, "-PadUp"},
        {"the trigger pulled", PadAxis::RightTrigger, 0.9f, "+PadA"},
        {"the trigger let go", PadAxis::RightTrigger, 0.0f, "-PadA"},
    };
    for (const auto& s : steps) {
        pad.setAxis(s.axis, s.value);
        EXPECT_EQ(padKeys(window), s.keys) << s.what;
    }

    // The cross's button and the stick on one key: it goes up with the last of them.
    pad.set(Key::PadLeft, true);
    EXPECT_EQ(padKeys(window), "+PadLeft");
    pad.setAxis(PadAxis::LeftX, -0.9f);
    EXPECT_EQ(padKeys(window), "");
    pad.set(Key::PadLeft, false);
    EXPECT_EQ(padKeys(window), "") << "the stick still holds it";
    pad.setAxis(PadAxis::LeftX, -0.9f);
    pad.setAxis(PadAxis::RightTrigger, 1.0f);
    EXPECT_EQ(padKeys(window), "+PadA");
    // Pulled out while the stick and the trigger hold: both let go.
    pad.detach();
    EXPECT_EQ(padKeys(window), "-PadLeft -PadA");
}

} // namespace
} // namespace engine
