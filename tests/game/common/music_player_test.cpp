/*
 * Tests the background music at two levels: the clips themselves, and the player inside loaded
 * scenes. The first test reads raw samples to judge loudness and the loop's seam. The scene tests
 * run a headless app a few frames at a time and watch how the player answers slow motion and the
 * sound option.
 */
#include "game/common/music_player.h"

#include "engine/app/app.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/round/core/game_time_manager.h"
#include "game/systems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MusicPlayer, BothThemesAreSeamlessLoopsMadeOnce) {
    for (const char* theme : {"menu", "round"}) {
        const auto clip = game::MusicPlayer::clip(theme);
        ASSERT_TRUE(clip) << theme;
        EXPECT_TRUE(clip->loops());
        EXPECT_GT(clip->length(), 10.0f) << theme << " is long enough not to nag";
        EXPECT_EQ(game::MusicPlayer::clip(theme), clip) << "made once";
        const auto s = clip->samples();
        // In a loop the last sample is followed by the first, so their difference is the jump
        // heard at the seam.
        float peak = 0.0f, jumpAtSeam = std::abs(s.front() - s.back()), biggestStep = 0.0f;
        // Starts at 1 because each step is measured from the sample before it.
        for (std::size_t i = 1; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(jumpAtSeam, biggestStep) << theme << ": the end runs into the start like any other step";
    }
}

// The scenes' music, as the game loads them.
struct SceneMusic : ::testing::Test {
    std::unique_ptr<engine::App> app;
    void SetUp() override {
        engine::AppOptions o;
        o.headless = true;
        app = std::make_unique<engine::App>(o);
        game::registerGameComponents();
        game::registerMenuComponents();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // these systems.
        ASSERT_NE(game::ensurePersistentSystems(app->scenes().current()), nullptr);
    }
    void TearDown() override {
        app.reset();
        // Reset after the app is gone, so a slowed clock does not reach the next test.
        engine::Time::reset();
    }
    // Loads a scene and runs three frames before looking for its player. The result is null if the
    // scene has none, so callers check it first.
    game::MusicPlayer* enter(const char* scene) {
        EXPECT_TRUE(app->scenes().loadScene(scene));
        app->runHeadless({}, 3);
        return app->scenes().current().findObjectOfType<game::MusicPlayer>();
    }
};

TEST_F(SceneMusic, TheRoundThemeSinksUnderSlowMotionAndComesBack) {
    game::MusicPlayer* music = enter("gameplay");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->theme, "round");
    EXPECT_NEAR(music->duck(), 1.0f, 0.01f);
    game::GameTimeManager::instance->slowTime(10.0f);
    // The level gets 60 frames to move, and the loose bounds of 0.35 and 0.95 do not tie the test
    // to an exact curve.
    app->runHeadless({}, 60);
    EXPECT_LT(music->duck(), 0.35f);
    game::GameTimeManager::instance->normalTime();
    app->runHeadless({}, 60);
    EXPECT_GT(music->duck(), 0.95f);
}

TEST_F(SceneMusic, TheMenuThemeFollowsTheSoundOption) {
    game::MusicPlayer* music = enter("menu");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->theme, "menu");
    ASSERT_NE(music->source(), nullptr);
    EXPECT_EQ(music->source()->clip(), game::MusicPlayer::clip("menu"));
    EXPECT_EQ(music->source()->group(), engine::AudioSource::Group::Music);
    // The theme is made off the main thread; once it is in, the next frame plays it.
    game::MusicPlayer::finishTheme("menu");
    app->runHeadless({}, 1);
    // Without an open audio device nothing can be heard playing, so the check accepts that case.
    EXPECT_TRUE(music->source()->isPlaying() || !engine::AudioDevice::instance().isOpen());
    // Only the store is written; the player has to notice the change by itself within two frames.
    engine::Settings::store().setInt("Sound", 0);
    app->runHeadless({}, 2);
    EXPECT_FALSE(music->source()->isPlaying());
}

} // namespace
