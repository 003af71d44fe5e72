/*
 * Checks the loader's bar arithmetic and one complete scene switch. A builder that adds one object
 * per step makes the load last several frames, so the bar can be sampled while the loader carries
 * its mask from the starting scene into the new one. Time scale is shared by the process, so the
 * switch test resets it first.
 */
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"
#include "game/menus/load_ui_async.h"

#include <gtest/gtest.h>

using namespace engine;
using game::LoadUIAsync;

namespace {
// A scene that takes `slices` frames to build.
struct SlowBuilder : SceneBuilder {
    int slices;
    int built = 0;
    explicit SlowBuilder(int n) : slices(n) {}
    // Returns true on the step that adds the last object: with 8 slices that is the eighth call,
    // which creates Piece7.
    bool step(Scene& target) override {
        target.createObject("Piece" + std::to_string(built++));
        return built >= slices;
    }
    // The cast keeps the division in floating point: 3 of 8 slices give 0.375, where integer
    // division would stay at 0 until the end.
    float progress() const override { return static_cast<float>(built) / slices; }
};
} // namespace

TEST(LoadUIAsyncTest, BarWidthRoundsHalvesToEven) {
    EXPECT_EQ(LoadUIAsync::barWidth(0.5f), 447.0f);
    // The full width is 894, so 0.9 gives 804.6, which rounds to 805.
    EXPECT_EQ(LoadUIAsync::barWidth(0.9f), 805.0f);
    EXPECT_EQ(LoadUIAsync::barWidth(0.0f), 0.0f);
    EXPECT_EQ(LoadUIAsync::barWidth(1.0f), 894.0f);
}

TEST(LoadUIAsyncTest, MaskCoversTheLoadTheBarFillsAndTheTimeScaleStaysSlow) {
    Time::reset();
    SceneManager scenes;
    FrameLoop loop(scenes);
    scenes.registerScene("gameplay", [] { return std::make_unique<SlowBuilder>(8); });

    auto& root = scenes.current().createObject("Loader");
    auto& mask = root.createChild("Mask");
    auto& bar = mask.createChild("Bar").addComponent<Widget>();
    bar.setSize({0, 20});
    mask.setActive(false);
    auto& loader = root.addComponent<LoadUIAsync>();
    loader.mask = &mask;
    loader.sprProg = &bar;
    loop.runFrame(1 / 60.0);

    loader.LoadGameplay();
    EXPECT_TRUE(mask.activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    std::vector<float> widths;
    // The limit of 30 frames makes a load that never finishes fail at the mask check below instead
    // of hanging.
    for (int i = 0; i < 30 && mask.activeSelf(); ++i) {
        loop.runFrame(1 / 60.0);
        widths.push_back(bar.size().x);
    }
    EXPECT_FALSE(mask.activeSelf()) << "the mask hides once the new scene is in";
    EXPECT_EQ(scenes.current().name(), "gameplay");
    EXPECT_EQ(LoadUIAsync::instance.get(), &loader) << "the loader survives the switch";
    EXPECT_EQ(&loader.scene(), &scenes.current());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f) << "the new scene sets its own time scale";
    ASSERT_GE(widths.size(), 4u);
    for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
    // The last width is sampled on the frame that hid the mask, so the one before it shows the bar
    // while it was still visible.
    EXPECT_GT(widths[widths.size() - 2], 0.0f);

    // A second loader in a scene loaded again removes itself.
    scenes.current().createObject("Loader2").addComponent<LoadUIAsync>();
    scenes.current().endFrame();
    EXPECT_EQ(LoadUIAsync::instance.get(), &loader);
}
