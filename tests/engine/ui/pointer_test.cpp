#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"

using namespace engine;

struct Pointer : uitest::UiFixture {
    struct Clicks {
        int press = 0, release = 0, click = 0;
        std::vector<Subscription> subs;
    };
    Button& button(const std::string& name, glm::vec2 size, Clicks& c, SceneObject* parent = nullptr) {
        auto& w = widget<Sprite>(name, Anchor::Center, size, {0, 0}, parent);
        auto& b = w.object().addComponent<Button>();
        c.subs.push_back(b.onPress.subscribe([&c] { ++c.press; }));
        c.subs.push_back(b.onRelease.subscribe([&c] { ++c.release; }));
        c.subs.push_back(b.onClick.subscribe([&c] { ++c.click; }));
        return b;
    }
};

TEST_F(Pointer, AClickOnAWidgetDoesNotReachTheWorld) {
    Clicks c;
    button("Play", {200, 80}, c);
    click({640, 360});
    EXPECT_EQ(c.press, 1);
    EXPECT_EQ(c.release, 1);
    EXPECT_EQ(c.click, 1);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FALSE(input.worldPointerPressed());
    EXPECT_FALSE(input.worldPointerReleased());
    EXPECT_EQ(input.lastUiEventPosition(), glm::vec2(640, 360));

    click({100, 100}); // beside the button: the world's
    EXPECT_EQ(c.click, 1);
    EXPECT_TRUE(input.worldPointerPressed());
    EXPECT_TRUE(input.worldPointerReleased());
}

// A button whose hit area is off lets presses through to the button beneath it.
TEST_F(Pointer, ADisabledHitAreaIgnoresClicksWhileAWidgetUnderItGetsThem) {
    Clicks under, over;
    button("Under", {200, 80}, under);
    Button& top = button("Over", {100, 40}, over);
    click({640, 360});
    EXPECT_EQ(over.click, 1);
    EXPECT_EQ(under.click, 0);

    top.setHitAreaEnabled(false);
    click({640, 360});
    EXPECT_EQ(over.click, 1);
    EXPECT_EQ(over.press, 1);
    EXPECT_EQ(under.click, 1);
    EXPECT_FALSE(input.worldPointerPressed());
}

TEST_F(Pointer, PressReleaseAndClickFollowWhereThePointerGoes) {
    Clicks c;
    Button& b = button("B", {200, 80}, c);
    frame({InputEvent::pointerDown({640, 360})});
    EXPECT_EQ(b.state(), Button::State::Pressed);
    frame({InputEvent::pointerMove({1000, 100}), InputEvent::pointerUp({1000, 100})});
    EXPECT_EQ(c.release, 1);
    EXPECT_EQ(c.click, 0);                      // released away from the button
    EXPECT_FALSE(input.worldPointerReleased()); // but that release was the UI's press

    frame({InputEvent::pointerMove({650, 360})});
    EXPECT_EQ(b.state(), Button::State::Hover);

    // Not interactable: still takes the press from the world, but does nothing.
    b.setInteractable(false);
    click({640, 360});
    EXPECT_EQ(c.click, 0);
    EXPECT_EQ(b.state(), Button::State::Disabled);
    EXPECT_FALSE(input.worldPointerPressed());

    // Hidden buttons are not there.
    b.setInteractable(true);
    b.object().setActive(false);
    click({640, 360});
    EXPECT_EQ(c.click, 0);
    EXPECT_TRUE(input.worldPointerPressed());
}

TEST_F(Pointer, DraggingAScrollViewFromAButtonScrollsAndCancelsTheClick) {
    auto& view = widget<ScrollView>("View", Anchor::Center, {300, 200});
    Clicks c;
    button("Item", {100, 100}, c, &view.object());
    auto& tail = widget("Tail", Anchor::Center, {10, 10}, {0, 300}, &view.object());
    (void)tail;
    ui.layout();
    frame({InputEvent::pointerDown({640, 360})});
    EXPECT_EQ(c.press, 1);
    frame({InputEvent::pointerMove({640, 340})});
    frame({InputEvent::pointerUp({640, 340})});
    EXPECT_EQ(c.release, 1);
    EXPECT_EQ(c.click, 0);
    EXPECT_NEAR(view.scrollPosition().y, 20, 0.01f);

    // A small wobble is still a click.
    click({640, 340});
    EXPECT_EQ(c.click, 1);

    // Scrolled out of the view, the button is clipped away and the press goes to the world.
    view.setScrollPosition({0, 200});
    click({640, 150});
    EXPECT_EQ(c.click, 1);
    EXPECT_TRUE(input.worldPointerPressed());
}
