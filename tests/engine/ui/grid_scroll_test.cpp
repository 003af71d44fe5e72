#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

using namespace engine;

struct GridScroll : uitest::UiFixture {
    // A grid of `n` 40×30 cells under a widget pinned at the screen's top-left.
    Grid& makeGrid(int n, SceneObject* parent = nullptr) {
        auto& holder = widget("Grid", Anchor::TopLeft, {0, 0}, {0, 0}, parent);
        holder.setPivot({0, 0});
        auto& g = holder.object().addComponent<Grid>();
        g.cellSize = {40, 30};
        g.spacing = {10, 5};
        for (int i = 0; i < n; ++i) {
            auto& c = widget("Cell" + std::to_string(i), Anchor::Center, {40, 30}, {}, &holder.object());
            c.setPivot({0, 0});
        }
        return g;
    }
    glm::vec2 cellAt(Grid& g, int i) {
        return g.object().children()[static_cast<std::size_t>(i)]->getComponent<Widget>()->offset();
    }
};

TEST_F(GridScroll, GridPlacesChildrenInOrderWithSpacingAndSkipsHiddenOnes) {
    Grid& g = makeGrid(5);
    g.columns = 2;
    g.reposition();
    const glm::vec2 across[] = {{0, 0}, {50, 0}, {0, 35}, {50, 35}, {0, 70}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cellAt(g, i), across[i]) << i;

    g.arrangement = Grid::Arrangement::Vertical;
    g.reposition();
    const glm::vec2 down[] = {{0, 0}, {0, 35}, {50, 0}, {50, 35}, {100, 0}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cellAt(g, i), down[i]) << i;

    // A hidden child gives up its cell; the next one moves into it.
    g.arrangement = Grid::Arrangement::Horizontal;
    g.object().children()[1]->setActive(false);
    g.reposition();
    EXPECT_EQ(cellAt(g, 2), glm::vec2(50, 0));
    EXPECT_EQ(cellAt(g, 4), glm::vec2(50, 35));

    ui.layout();
    const PixelRect r = g.object().children()[2]->getComponent<Widget>()->screenRect();
    EXPECT_NEAR(r.x, 50, 0.01f);
    EXPECT_NEAR(r.y, 0, 0.01f);
}

TEST_F(GridScroll, CenteredGridCentresTheBlockOnItsPivot) {
    Grid& g = makeGrid(3);
    g.centered = true;
    g.reposition();
    // Three cells of 40 with 10 between: 140 wide, so the first starts 70 left of the pivot.
    EXPECT_EQ(cellAt(g, 0), glm::vec2(-70, -15));
    EXPECT_EQ(cellAt(g, 2), glm::vec2(30, -15));
}

TEST_F(GridScroll, ScrollViewClampsToItsContentAndResetsToStart) {
    auto& view = widget<ScrollView>("View", Anchor::TopLeft, {100, 100}, {0, 0});
    view.setPivot({0, 0});
    Grid& g = makeGrid(10, &view.object()); // 10 rows of 30 + 5: reaches 345 down
    g.columns = 1;
    g.reposition();
    ui.layout();
    EXPECT_NEAR(view.maxScroll().y, 245, 0.01f);
    EXPECT_EQ(view.maxScroll().x, 0);

    // Dragged far past the end, it stops at the end; the wheel the other way stops at the start.
    frame({InputEvent::pointerDown({50, 90})});
    frame({InputEvent::pointerMove({50, 60}), InputEvent::pointerMove({50, -900})});
    frame({InputEvent::pointerUp({50, -900})});
    EXPECT_NEAR(view.scrollPosition().y, 245, 0.01f);
    ui.layout();
    const Widget* last = g.object().children().back()->getComponent<Widget>();
    EXPECT_NEAR(last->screenRect().y + last->screenRect().h, 100, 0.01f);

    frame({InputEvent::wheelAt({50, 50}, {0, 100})});
    EXPECT_EQ(view.scrollPosition().y, 0);
    EXPECT_EQ(input.worldWheel(), glm::vec2(0)); // the wheel over the view is the UI's

    view.setScrollPosition({0, 80});
    view.resetToStart();
    EXPECT_EQ(view.scrollPosition(), glm::vec2(0));
    ui.layout();
    EXPECT_NEAR(g.object().children().front()->getComponent<Widget>()->screenRect().y, 0, 0.01f);

    // Content that fits does not scroll at all, and children outside the view are not hit.
    for (int i = 3; i < 10; ++i) g.object().children()[static_cast<std::size_t>(i)]->setActive(false);
    g.reposition();
    ui.layout();
    EXPECT_EQ(view.maxScroll(), glm::vec2(0));
    view.setScrollPosition({0, 50});
    EXPECT_EQ(view.scrollPosition(), glm::vec2(0));
}
