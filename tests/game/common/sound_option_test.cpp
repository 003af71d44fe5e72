#include "game/common/sound_option.h"

#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct SoundOptionTest : ::testing::Test {
    void SetUp() override {
        engine::Time::reset();
        engine::Settings::useInMemory();
    }
    void TearDown() override {
        engine::Settings::useInMemory();
        engine::Time::reset();
    }
};

// The kept value must never hide a change: each way the option can change is seen by the next ask,
// without the clock moving (the in-game switch must take effect in the same frame).
TEST_F(SoundOptionTest, EveryChangeInThisGameIsSeenAtOnce) {
    ASSERT_TRUE(game::soundOption()) << "on by default";

    engine::Settings::store().setInt("Sound", 0);
    EXPECT_FALSE(game::soundOption()) << "the player's switch";
    engine::Settings::store().remove("Sound");
    EXPECT_TRUE(game::soundOption()) << "a removed key reads as the default";
    engine::Settings::store().update([](engine::SettingsStore& s) { s.setInt("Sound", 0); });
    EXPECT_FALSE(game::soundOption()) << "a write inside a transaction";
    engine::Settings::store().setInt("Coin", 5);
    engine::Settings::store().clear();
    EXPECT_TRUE(game::soundOption()) << "a cleared store";
    engine::Settings::store().setInt("Sound", 0);

    // Another store taken into use (a new data folder, a test's fresh store) is read at once.
    engine::SettingsStore fresh = engine::SettingsStore::openInMemory();
    engine::Settings::install(std::move(fresh));
    EXPECT_TRUE(game::soundOption());
}

// A second copy of the game shares the file; its writes never pass through this copy's store, so
// they show once the kept value has aged, after half a second of real time.
TEST_F(SoundOptionTest, AnotherCopysSwitchIsHeardWithinHalfASecond) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "settings.db";
    engine::Settings::install(engine::SettingsStore::openFile(file));
    engine::SettingsStore other = engine::SettingsStore::openFile(file);
    engine::SceneManager scenes;
    engine::FrameLoop loop(scenes);

    ASSERT_TRUE(game::soundOption());
    ASSERT_TRUE(other.setInt("Sound", 0));
    for (int frame = 0; frame < 35 && game::soundOption(); ++frame)
        loop.runFrame(engine::FrameLoop::kVirtualFrame, false);
    EXPECT_FALSE(game::soundOption());
    EXPECT_LE(engine::Time::realtimeSinceStartup(), 0.55);
}

} // namespace
