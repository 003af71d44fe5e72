#pragma once

#include "engine/input/input.h"

#include <initializer_list>

// Input fed to the frames of a test the way the window feeds it: made current for the test's
// lifetime, each frame's events given before the frame runs.
struct ScriptedInput {
    engine::Input input;
    engine::Input* was = engine::Input::current();

    ScriptedInput() { engine::Input::setCurrent(&input); }
    ~ScriptedInput() { engine::Input::setCurrent(was); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Starts a frame with these events; the caller then runs the frame.
    void feed(std::initializer_list<engine::InputEvent> events) {
        input.beginFrame();
        for (const auto& e : events) input.feed(e);
    }
};
