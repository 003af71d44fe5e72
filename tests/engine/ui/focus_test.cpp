/*
 * Feeds key, pad and pointer events through whole frames to a row of buttons, and checks which one
 * holds the focus and whether a press goes to the button or to the game. The focus starts hidden.
 * An arrow or Enter first only brings it up; after that arrows move it and Enter or pad A clicks
 * the focused button. Pointer movement hides it again.
 */
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A row of three buttons, Left, Middle and Right, as a menu lays them out.
struct Focus : uitest::UiFixture {
    int clicks[3] = {0, 0, 0};
    Button* buttons[3] = {};
    std::vector<Subscription> subs;
    void SetUp() override {
        UiFixture::SetUp();
        const char* names[3] = {"Left", "Middle", "Right"};
        for (int i = 0; i < 3; ++i) {
            // Centres at 340, 640 and 940 on a 1280-wide screen, with gaps of 140 between the
            // buttons. clicks and buttons share the index i.
            auto& w = widget<Sprite>(names[i], Anchor::Center, {160, 80}, {-300.0f + 300.0f * i, 0});
            buttons[i] = &w.object().addComponent<Button>();
            subs.push_back(buttons[i]->onClick.subscribe([this, i] { ++clicks[i]; }));
        }
    }
    // Down and up go in separate frames, so the key is really held for one; the click comes with
    // the release.
    void key(KeyCode k) {
        frame({InputEvent::keyDown(k)});
        frame({InputEvent::keyUp(k)});
    }
    Component* focused() { return ui.focused(); }
};

TEST_F(Focus, ArrowsWalkTheRowAndStopAtItsEnds) {
    EXPECT_EQ(focused(), nullptr) << "no outline until a key asks for it";
    key(KeyCode::Right);
    EXPECT_EQ(focused(), buttons[1]) << "the first arrow lands on the button nearest the middle";
    key(KeyCode::Right);
    EXPECT_EQ(focused(), buttons[2]);
    key(KeyCode::Right);
    EXPECT_EQ(focused(), buttons[2]) << "nothing further right";
    // One step with the pad and one with the keyboard: were either ignored, the focus would stop
    // at Middle.
    key(KeyCode::PadLeft);
    key(KeyCode::Left);
    EXPECT_EQ(focused(), buttons[0]);
    key(KeyCode::Up);
    EXPECT_EQ(focused(), buttons[0]) << "nothing above";
}

TEST_F(Focus, EnterClicksTheFocusedButtonOnceAndTakesTheKeyAndPadAOnlyOnceShown) {
    frame({InputEvent::keyDown(KeyCode::PadA)});
    EXPECT_TRUE(input.keyDown(KeyCode::PadA)) << "without a shown focus A is the game's";
    // A did not bring up the focus, so the Enter that follows still has that to do.
    frame({InputEvent::keyUp(KeyCode::PadA)});
    key(KeyCode::Enter); // shows the focus, presses nothing
    EXPECT_EQ(focused(), buttons[1]);
    EXPECT_EQ(clicks[1], 0);

    frame({InputEvent::keyDown(KeyCode::Enter)});
    EXPECT_FALSE(input.keyDown(KeyCode::Enter)) << "the press is the button's, not also the game's";
    EXPECT_EQ(buttons[1]->state(), Button::State::Pressed) << "held down while the key is";
    EXPECT_EQ(clicks[1], 0);
    frame({InputEvent::keyUp(KeyCode::Enter)});
    EXPECT_EQ(clicks[1], 1);
    key(KeyCode::PadA);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(clicks[0] + clicks[2], 0);
}

TEST_F(Focus, APanelOverTheRowTakesTheFocusAndTheMouseHidesIt) {
    key(KeyCode::Right);
    ASSERT_EQ(focused(), buttons[1]);
    // A dialog over the whole screen with one button of its own.
    auto& dim = widget<Panel>("Dialog", Anchor::Stretch, {0, 0});
    // The hit area makes the panel cover what lies beneath it, and the order lifts it and its
    // children above the row.
    dim.setHitArea(true);
    dim.setOrder(100);
    auto& ok = widget<Sprite>("Ok", Anchor::Center, {120, 60}, {0, 200}, &dim.object());
    Button& okButton = ok.object().addComponent<Button>();
    // A frame without input is enough to move the focus off a button that has become covered.
    frame({});
    EXPECT_EQ(focused(), &okButton) << "the row under the dialog cannot be reached";
    key(KeyCode::Left);
    key(KeyCode::Up);
    EXPECT_EQ(focused(), &okButton);

    frame({InputEvent::pointerMove({10, 10})});
    // Neither point lies on a button: movement alone hides the focus, with no press or hover
    // needed.
    frame({InputEvent::pointerMove({400, 300})});
    EXPECT_EQ(focused(), nullptr) << "the mouse took over";
}

} // namespace
