#pragma once

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace uitest {

// A scene with its UI at a window size, and input fed one frame at a time.
struct UiFixture : ::testing::Test {
    engine::Scene scene;
    engine::Input input;
    engine::UiSystem& ui = scene.system<engine::UiSystem>();

    void SetUp() override {
        engine::Time::reset();
        ui.setScreenSize({1280, 720});
    }

    template <typename W = engine::Widget>
    W& widget(const std::string& name, engine::Anchor anchor, glm::vec2 size, glm::vec2 offset = {0, 0},
              engine::SceneObject* parent = nullptr) {
        auto& o = scene.createObject(name, parent);
        auto& w = o.addComponent<W>();
        w.setAnchor(anchor);
        w.setSize(size);
        w.setOffset(offset);
        return w;
    }

    // One frame of input: the events, then the UI's turn.
    void frame(std::initializer_list<engine::InputEvent> events) {
        input.beginFrame();
        for (const auto& e : events) input.feed(e);
        ui.processInput(input);
    }
    void click(glm::vec2 p) { frame({engine::InputEvent::pointerDown(p), engine::InputEvent::pointerUp(p)}); }
};

inline void expectRect(const engine::PixelRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

} // namespace uitest
