/*
 * Follows the player's options from their setters through the settings store to the audio volumes,
 * the interface scale and the key bindings. A setter writes to the store, and the installed
 * applier passes the new values to the engine at once. Reading brings stored values back into
 * range. The store and the engine's values are shared by the whole process, so the fixture starts
 * on a memory store and puts the defaults back afterwards.
 */
#include "game/common/game_settings.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/store/settings.h"
#include "engine/ui/ui_system.h"
#include "game/common/settings_applier.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using engine::KeyCode;
using game::GameAction;
using game::GameSettings;
using Volume = GameSettings::Volume;
using Toggle = GameSettings::Toggle;

struct GameSettingsTest : ::testing::Test {
    void SetUp() override { engine::Settings::useInMemory(); }
    void TearDown() override {
        engine::Settings::useInMemory();
        // Volumes and scale live in the engine, outside the store, so a fresh store alone would
        // not reset them.
        game::applySettings(GameSettings::defaults());
    }
};

TEST_F(GameSettingsTest, ChangesApplyAtOnceAndSurviveARestart) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "settings.db";
    engine::Settings::install(engine::SettingsStore::openFile(file));
    game::installSettingsApplier();

    // Volume steps are a tenth each: three down from 1.0 gives 0.7.
    GameSettings::stepVolume(Volume::Master, -3);
    GameSettings::stepVolume(Volume::Music, -7); // from 70 % past the bottom
    GameSettings::setVolume(Volume::Effects, 0.4f);
    GameSettings::stepUiScale(1);
    GameSettings::toggle(Toggle::Gore);
    GameSettings::toggle(Toggle::PauseOnFocusLoss);
    ASSERT_TRUE(GameSettings::bind(GameAction::Eject, KeyCode::Q));

    // Applied the moment they were stored.
    EXPECT_NEAR(engine::AudioDevice::instance().masterVolume(), 0.7f, 1e-4f);
    EXPECT_NEAR(engine::AudioSource::groupVolume(engine::AudioSource::Group::Effects), 0.4f, 1e-4f);
    EXPECT_NEAR(engine::AudioSource::groupVolume(engine::AudioSource::Group::Music), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::UiSystem::userScale(), 1.125f, 1e-4f);

    // A new start opens the same file: every option is as the player left it.
    engine::Settings::useInMemory();
    // Puts the engine back to defaults first, so that values left from the first half cannot
    // satisfy the checks below.
    game::applySettings(GameSettings::defaults());
    engine::Settings::install(engine::SettingsStore::openFile(file));
    // Installing the applier must also apply what the store already holds, without any option
    // being changed; the last two checks depend on it.
    game::installSettingsApplier();
    const game::SettingsValues v = GameSettings::read();
    EXPECT_NEAR(v.masterVolume, 0.7f, 1e-4f);
    EXPECT_NEAR(v.effectsVolume, 0.4f, 1e-4f);
    EXPECT_NEAR(v.musicVolume, 0.0f, 1e-4f);
    EXPECT_NEAR(v.uiScale, 1.125f, 1e-4f);
    EXPECT_FALSE(v.gore);
    EXPECT_FALSE(v.pauseOnFocusLoss);
    // Slow and the Launch key were not touched above, so they must still read as their defaults.
    EXPECT_TRUE(v.slow);
    EXPECT_EQ(v.key(GameAction::Eject), KeyCode::Q);
    EXPECT_EQ(v.key(GameAction::Launch), KeyCode::Space);
    EXPECT_NEAR(engine::AudioDevice::instance().masterVolume(), 0.7f, 1e-4f) << "applied at start";
    EXPECT_NEAR(engine::UiSystem::userScale(), 1.125f, 1e-4f);
}

TEST_F(GameSettingsTest, ValuesEditedOutsideTheGameReadInRange) {
    struct Case {
        const char* key;
        float stored;
        float read;
    } cases[] = {{"MasterVolume", 7.5f, 1.0f},
                 {"MusicVolume", -2.0f, 0.0f},
                 {"UiScale", 40.0f, 1.25f},
                 {"UiScale", 0.01f, 0.75f}};
    for (const Case& c : cases) {
        // A fresh store for each case keeps the two UiScale values apart.
        engine::Settings::useInMemory();
        // Written straight to the store, past the setters and their limits, as an edit from
        // outside would be.
        engine::Settings::store().setFloat(c.key, c.stored);
        const game::SettingsValues v = GameSettings::read();
        // Any key other than the two named here is read as the music volume, so a case for another
        // option needs its own branch.
        const float got = std::string(c.key) == "UiScale"        ? v.uiScale
                          : std::string(c.key) == "MasterVolume" ? v.masterVolume
                                                                 : v.musicVolume;
        EXPECT_FLOAT_EQ(got, c.read) << c.key << " stored as " << c.stored;
    }
    engine::Settings::store().setString("KeyEject", "Banana");
    EXPECT_EQ(GameSettings::read().key(GameAction::Eject), KeyCode::E) << "an unknown key name falls back";
}

TEST_F(GameSettingsTest, AKeyTakenFromAnotherActionSwapsAndMenuKeysAreRefused) {
    ASSERT_TRUE(GameSettings::bind(GameAction::Eject, KeyCode::D)); // Reset's key
    game::SettingsValues v = GameSettings::read();
    EXPECT_EQ(v.key(GameAction::Eject), KeyCode::D);
    // Eject held E and Reset held D; taking D for Eject hands E to Reset, so both actions keep a
    // key.
    EXPECT_EQ(v.key(GameAction::Reset), KeyCode::E) << "no key does two things";

    EXPECT_FALSE(GameSettings::bind(GameAction::Launch, KeyCode::Enter))
        << "Enter presses the focused button";
    EXPECT_FALSE(GameSettings::bind(GameAction::Launch, KeyCode::Escape)) << "Esc backs out of panels";
    EXPECT_FALSE(GameSettings::bind(GameAction::Launch, KeyCode::PadB));
    // The three refused keys must leave the old binding in place.
    EXPECT_EQ(GameSettings::read().key(GameAction::Launch), KeyCode::Space);
    EXPECT_TRUE(GameSettings::bind(GameAction::Pause, KeyCode::P));
    // Escape was refused for Launch but is accepted for Pause, so the rule depends on the action
    // as well as the key.
    EXPECT_TRUE(GameSettings::bind(GameAction::Pause, KeyCode::Escape));

    GameSettings::resetKeys();
    v = GameSettings::read();
    // Walks the actions by number, which needs them to run from 0 without gaps.
    for (std::size_t i = 0; i < game::kGameActions; ++i) {
        const auto a = static_cast<GameAction>(i);
        EXPECT_EQ(v.key(a), GameSettings::defaultKey(a)) << GameSettings::actionName(a);
    }
}

TEST_F(GameSettingsTest, EveryChangeIsAnnouncedWithTheStoredValues) {
    std::vector<float> heard;
    auto sub = GameSettings::OnChange().subscribe(
        [&](const game::SettingsValues& v) { heard.push_back(v.masterVolume); });
    GameSettings::stepVolume(Volume::Master, 1); // already at the top
    GameSettings::stepVolume(Volume::Master, -1);
    GameSettings::stepVolume(Volume::Master, -20);
    // The first step changes nothing but is still announced, which makes three. The last one,
    // twenty steps down from 0.9, stops at 0.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(heard[0], 1.0f);
    EXPECT_NEAR(heard[1], 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(heard[2], 0.0f);
}

} // namespace
