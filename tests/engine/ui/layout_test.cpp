/*
 * Places widgets by anchor, pivot, offset and margins and compares their pixel rectangles across
 * screen sizes, then covers scale modes, parent transforms and draw order. Changes to widgets,
 * transforms or screen size show in screenRect() and drawOrder() after ui.layout(), so each such
 * check has a layout() before it. ui.scale() is read straight after a change.
 */
#include "ui_fixture.h"

using namespace engine;
using uitest::expectRect;

namespace {

struct Case {
    const char* name;
    Anchor anchor;
    glm::vec2 pivot;
    glm::vec2 offset;
    // Left, top, right and bottom. When set they decide the size in place of the usual 100×50: 20,
    // 10, 30, 40 on 1280×720 leave 1280 - 50 = 1230 by 720 - 50 = 670.
    std::optional<glm::vec4> margins;
    PixelRect at1280x720, at1920x1080, at1024x768;
};

// Sizes and offsets are in units of the 1280×720 screen; 1920×1080 scales them by 1.5, and
// 1024×768 by 0.8 (the smaller ratio), while anchors keep each widget on its edge.
const Case kCases[] = {
    {"topLeft", Anchor::TopLeft, {0, 0}, {10, 20}, {}, {10, 20, 100, 50}, {15, 30, 150, 75}, {8, 16, 80, 40}},
    {"bottomRight",
     Anchor::BottomRight,
     {1, 1},
     {-10, -20},
     {},
     {1170, 650, 100, 50},
     {1755, 975, 150, 75},
     {936, 712, 80, 40}},
    {"center",
     Anchor::Center,
     {0.5f, 0.5f},
     {0, 0},
     {},
     {590, 335, 100, 50},
     {885, 502.5f, 150, 75},
     {472, 364, 80, 40}},
    {"top", Anchor::Top, {0.5f, 0}, {0, 30}, {}, {590, 30, 100, 50}, {885, 45, 150, 75}, {472, 24, 80, 40}},
    {"stretch",
     Anchor::Stretch,
     {0.5f, 0.5f},
     {0, 0},
     glm::vec4(20, 10, 30, 40),
     {20, 10, 1230, 670},
     {30, 15, 1845, 1005},
     {16, 8, 984, 728}},
};

} // namespace

struct Layout : uitest::UiFixture {};

TEST_F(Layout, AnchoredWidgetsFollowTheWindowSize) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto& w = widget(c.name, c.anchor, {100, 50}, c.offset);
        w.setPivot(c.pivot);
        if (c.margins) w.setMargins(*c.margins);
        // The same widget goes through all three sizes, so its rectangle must be worked out anew
        // and not scaled from the last one. bottomRight at 1024×768: x is 1024 - 8 - 80 = 936 and
        // y is 768 - 16 - 40 = 712.
        for (auto [size, expected] :
             {std::pair{glm::vec2(1280, 720), c.at1280x720}, std::pair{glm::vec2(1920, 1080), c.at1920x1080},
              std::pair{glm::vec2(1024, 768), c.at1024x768}}) {
            ui.setScreenSize(size);
            ui.layout();
            const PixelRect r = w.screenRect();
            expectRect(r, expected.x, expected.y, expected.w, expected.h);
        }
        w.object().destroy();
        // Completes the removal, so the next case is laid out without this widget.
        scene.endFrame();
    }
}

TEST_F(Layout, ScaleModesFitTheReferenceScreen) {
    ui.setScreenSize({1024, 768});
    // The smaller of 1024 / 1280 = 0.8 and 768 / 720 ≈ 1.07, so the reference screen fits both
    // ways. MatchHeight takes the second whatever the width.
    EXPECT_FLOAT_EQ(ui.scale(), 0.8f);
    ui.setScaleMode(UiSystem::ScaleMode::MatchHeight);
    EXPECT_FLOAT_EQ(ui.scale(), 768.0f / 720.0f);
    ui.setScreenSize({0, 0});
    EXPECT_FLOAT_EQ(ui.scale(), 1.0f); // a minimised window does not collapse the layout
}

// Children hang on their parent's rectangle and inherit its scale, turning about its pivot.
TEST_F(Layout, ChildrenFollowTheirParentsRectangleAndScale) {
    auto& parent = widget("Parent", Anchor::Center, {200, 100});
    auto& child = widget("Child", Anchor::BottomLeft, {20, 10}, {0, 0}, &parent.object());
    child.setPivot({0, 1});
    ui.layout();
    // The parent covers 540..740 by 310..410. The child's pivot is its own bottom-left corner,
    // which sits on the parent's at (540, 410), so its top is at 400.
    expectRect(child.screenRect(), 540, 400, 20, 10);

    parent.object().transform().setLocalScale({2, 2, 1});
    ui.layout();
    // Doubled about its centre, the parent covers 440..840 by 260..460; the child doubles too, and
    // its top is 460 - 20 = 440.
    expectRect(child.screenRect(), 440, 440, 40, 20);

    // Back to scale 1, so that what follows shows the turn alone.
    parent.object().transform().setLocalScale({1, 1, 1});
    parent.object().transform().setLocalEulerAngles({0, 0, 90});
    ui.layout();
    // A quarter turn clockwise on screen: the parent's bottom-left corner moves to its top-left.
    const PixelRect r = child.screenRect();
    EXPECT_NEAR(r.x, 590, 0.01f);
    EXPECT_NEAR(r.y, 260, 0.01f);
    // screenRect() is the upright box around the turned widget, so 20×10 reads as 10×20.
    EXPECT_NEAR(r.w, 10, 0.01f);
    EXPECT_NEAR(r.h, 20, 0.01f);
}

TEST_F(Layout, DrawOrderIsHierarchyOrderUnlessOrderSaysOtherwise) {
    auto& a = widget("A", Anchor::Center, {10, 10});
    auto& b = widget("B", Anchor::Center, {10, 10});
    // Created after B but expected before it: children follow their parent, whatever the order of
    // creation.
    auto& a1 = widget("A1", Anchor::Center, {10, 10}, {}, &a.object());
    auto& hidden = widget("Hidden", Anchor::Center, {10, 10});
    hidden.object().setActive(false);
    ui.layout();
    EXPECT_EQ(ui.drawOrder(), (std::vector<Widget*>{&a, &a1, &b}));
    // A's order carries its child along, so A1 also moves behind B in the list although its own
    // order is unchanged.
    a.setOrder(1);
    ui.layout();
    EXPECT_EQ(ui.drawOrder(), (std::vector<Widget*>{&b, &a, &a1}));
}
