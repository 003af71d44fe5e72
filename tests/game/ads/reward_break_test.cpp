/*
 * Plays rewarded breaks through the desktop host and counts the rewards that reach the object that
 * asked. A request goes out by name, the presenter puts a break in the current scene, and a fully
 * watched one comes back as a message to the requester. Frames are stepped by hand, so the break
 * can be inspected at chosen moments of its fifteen seconds.
 */
#include "engine/core/scene_manager.h"
#include "engine/host/host_activity.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/render_components.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/ads/reward_break.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {
struct Requester : Component {
    int rewards = 0;
    void awake() override {
        registerMessage("ResetVideo_CallBack", [this] { ++rewards; });
    }
};

struct BreakFixture : ::testing::Test {
    SceneManager scenes;
    FrameLoop loop{scenes};
    Requester* requester = nullptr;
    void SetUp() override {
        Time::reset();
        Settings::useInMemory();
        registerUiComponents();
        game::registerGameComponents();
        game::registerMenuComponents();
        auto host = std::make_unique<DesktopHost>(DesktopHost::Mode::Desktop, loadPlacements());
        host->setPresenter(game::RewardBreak::present);
        // The host is moved away here, so its presenter has to be set before this line.
        HostActivity::setHost(std::move(host));
        requester = &scenes.current().createObject("Controller").addComponent<Requester>();
    }
    // HostActivity holds the host beyond a single test, so it is dropped while the fixture's
    // scenes still exist.
    void TearDown() override { HostActivity::setHost(nullptr); }
    void realSeconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) loop.runFrame(1 / 60.0);
    }
    // Null when no break is on screen, which the tests read as the break having ended.
    game::RewardBreak* shown() { return scenes.current().findObjectOfType<game::RewardBreak>(); }
};
} // namespace

TEST_F(BreakFixture, AWatchedBreakGrantsOnceEvenWhileTheGameIsPaused) {
    Time::setTimeScale(0.0f); // the reward break runs on the real clock
    HostActivity::call("ResetVideo", &requester->object());
    loop.runFrame(1 / 60.0);
    ASSERT_NE(shown(), nullptr);
    // Optional picture for a person to look at; without the variable the test runs the same
    // checks.
    if (const char* dir = std::getenv("CRASHDOLL_SHOTS")) {
        OffscreenCanvas canvas(1280, 720);
        canvas.clear({0.5f, 0.6f, 0.7f, 1});
        scenes.current().system<UiSystem>().draw(canvas);
        canvas.savePng(std::string(dir) + "/reward_break.png");
    }
    EXPECT_EQ(shown()->countdown->text(), "15");
    realSeconds(14.0);
    EXPECT_EQ(requester->rewards, 0);
    EXPECT_EQ(shown()->countdown->text(), "1");
    // 14 + 1.5 seconds pass the fifteen second mark, so the reward falls inside this stretch.
    realSeconds(1.5);
    EXPECT_EQ(requester->rewards, 1);
    EXPECT_EQ(shown(), nullptr);
    // Runs on well past the end, so that a second grant would show up in the count.
    realSeconds(5.0);
    EXPECT_EQ(requester->rewards, 1);
}

// The Skip button is greyed and does nothing for the first five seconds; after them it ends the
// break, unpaid.
TEST_F(BreakFixture, ASkipOnlyWorksAfterFiveSecondsAndGrantsNothing) {
    HostActivity::call("ResetVideo", &requester->object());
    loop.runFrame(1 / 60.0);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(shown()->skipButton);
    EXPECT_FALSE(shown()->skipButton->interactable());
    realSeconds(4.5);
    // The message goes round the greyed button, so the break itself has to refuse an early skip.
    shown()->object().sendMessage("Skip"); // what its Skip button sends
    loop.runFrame(1 / 60.0);
    ASSERT_NE(shown(), nullptr) << "too early to skip";
    EXPECT_FALSE(shown()->skipButton->interactable());
    // 4.5 + 0.6 seconds and the two single frames make about 5.13, just past the limit.
    realSeconds(0.6);
    EXPECT_TRUE(shown()->skipButton->interactable());
    shown()->object().sendMessage("Skip");
    loop.runFrame(1 / 60.0);
    EXPECT_EQ(shown(), nullptr);
    // Waits out the full length of the skipped break, in case a reward were still pending.
    realSeconds(15.0);
    EXPECT_EQ(requester->rewards, 0);
}

// A break taken off screen without an end (its scene went away) tells the host it was not watched,
// so the host does not hold the paid videos back for it.
TEST_F(BreakFixture, ABreakDestroyedMidwayFreesTheHost) {
    HostActivity::call("WatchVideoAddCoin", &requester->object());
    loop.runFrame(1 / 60.0);
    ASSERT_NE(shown(), nullptr);
    shown()->object().destroy();
    loop.runFrame(1 / 60.0);
    EXPECT_EQ(shown(), nullptr);
    HostActivity::call("WatchVideoAddCoin", &requester->object());
    loop.runFrame(1 / 60.0);
    EXPECT_NE(shown(), nullptr);
}
