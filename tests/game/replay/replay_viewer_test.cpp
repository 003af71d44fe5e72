#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "game/headless_round_fixture.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_viewer.h"
#include "game/round/game_controller.h"
#include "support/temp_dir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

int gifFrames(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return -1;
    const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return frames;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// One round, watched again: its clip is written, the viewer poses earlier moments, and closing it
// puts every body back exactly as the round left it, with the clock as it was.
TEST(ReplayViewerTest, WatchingARoundAgainChangesNothingOfIt) {
    testsupport::TempDir dir;
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 4;
    o.level = 1;
    o.vehicle = 9;
    o.kit = 0;
    o.power = 0.9f;
    o.useKitAt = {0.7f};
    o.clip = (dir.path() / "round.gif").string();
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    std::string error;
    auto result = game::playHeadlessRound(app, o, error);
    ASSERT_TRUE(result && result->reachedPostgame) << error;
    EXPECT_FALSE(result->screenshotFailed);

    // The headless clip: a looping GIF of the ride and its photo beside it.
    EXPECT_GT(gifFrames(o.clip), 20);
    EXPECT_GT(std::filesystem::file_size(dir.path() / "round.png"), 1000u);

    engine::Scene& scene = game::GameController::instance->scene();
    auto* recorder = scene.findObjectOfType<game::ReplayRecorder>();
    ASSERT_TRUE(recorder && recorder->finished());
    ASSERT_GT(recorder->tape().duration(), 1.0);
    struct Kept {
        engine::SceneObject* o;
        glm::vec3 p;
        glm::quat q;
    };
    std::vector<Kept> before;
    for (const auto& t : recorder->tracks())
        if (t) before.push_back({t.get(), t->transform().localPosition(), t->transform().localRotation()});
    ASSERT_FALSE(before.empty());
    const float scale = engine::Time::timeScale();

    auto& viewer = scene.createObject("Viewer").addComponent<game::ReplayViewer>();
    ASSERT_TRUE(viewer.open(*recorder));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // At the launch the bodies stand elsewhere than where the round left them.
    viewer.seek(0.0);
    float moved = 0.0f;
    for (const Kept& k : before) moved = std::max(moved, glm::length(k.o->transform().localPosition() - k.p));
    EXPECT_GT(moved, 1.0f);

    // The clip's frames come from the tape; the playhead stays where the player left it.
    viewer.seek(1.0);
    EXPECT_TRUE(
        viewer.writeAnimation((dir.path() / "again.webp").string(), engine::AnimationFormat::WebP, error))
        << error;
    EXPECT_DOUBLE_EQ(viewer.playhead(), 1.0);
    const std::string webp = bytesOf((dir.path() / "again.webp").string());
    ASSERT_GT(webp.size(), 64u);
    EXPECT_EQ(webp.substr(0, 4), "RIFF");
    EXPECT_EQ(webp.substr(8, 4), "WEBP");
    EXPECT_NE(webp.find("ANIM"), std::string::npos);

    // Stepping and going backwards stay on the tape.
    viewer.StepForward();
    EXPECT_GT(viewer.playhead(), 1.0);
    EXPECT_FALSE(viewer.playing());
    viewer.seek(0.0);
    viewer.StepBack();
    EXPECT_DOUBLE_EQ(viewer.playhead(), 0.0);
    for (int i = 0; i < 10; ++i) viewer.Slower();
    EXPECT_FLOAT_EQ(viewer.speed(), 0.125f);
    for (int i = 0; i < 10; ++i) viewer.Faster();
    EXPECT_FLOAT_EQ(viewer.speed(), 4.0f);

    viewer.close();
    EXPECT_EQ(engine::Time::timeScale(), scale);
    for (const Kept& k : before) {
        EXPECT_EQ(k.o->transform().localPosition(), k.p) << k.o->name();
        EXPECT_EQ(k.o->transform().localRotation(), k.q) << k.o->name();
    }
}

// A ride through explosive crates: the crates are destroyed when they go off and the blasts are
// particles, neither of them a body at the end. The replay still shows both: a stand-in for each
// crate where it was, and the fire and smoke of the moment shown.
TEST(ReplayViewerTest, WhatTheRideDestroyedAndItsParticlesAreOnTheTape) {
    testsupport::TempDir dir;
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 4;
    o.level = 8;
    o.vehicle = 3;
    o.power = 1.0f;
    o.clip = (dir.path() / "blast.gif").string();
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    std::string error;
    auto result = game::playHeadlessRound(app, o, error);
    ASSERT_TRUE(result && result->reachedPostgame) << error;
    ASSERT_GT(result->json["blasts"].get<int>(), 0);

    engine::Scene& scene = game::GameController::instance->scene();
    auto* recorder = scene.findObjectOfType<game::ReplayRecorder>();
    ASSERT_TRUE(recorder && recorder->finished());
    const game::ReplayTape& tape = recorder->tape();
    std::vector<std::size_t> gone;
    for (std::size_t t = 0; t < recorder->tracks().size(); ++t)
        if (!recorder->tracks()[t] && !recorder->looks()[t].shapes.empty()) gone.push_back(t);
    ASSERT_FALSE(gone.empty());
    std::size_t busiest = 0, most = 0;
    for (std::size_t f = 0; f < tape.frames().size(); ++f)
        if (tape.frames()[f].dotCount > most) most = tape.frames()[f].dotCount, busiest = f;
    ASSERT_GT(most, 20u);
    EXPECT_LE(most, game::ReplayRecorder::kMaxDots);

    auto& viewer = scene.createObject("Viewer").addComponent<game::ReplayViewer>();
    ASSERT_TRUE(viewer.open(*recorder));
    // At the launch every crate still stands: its stand-in is where the crate was.
    viewer.seek(0.0);
    for (std::size_t t : gone) {
        engine::SceneObject* standIn = viewer.standIn(t);
        ASSERT_TRUE(standIn) << t;
        const auto pose = tape.pose(tape.at(0.0), static_cast<std::uint32_t>(t));
        if (!pose) continue;
        EXPECT_LT(glm::length(standIn->transform().position() - pose->position), 1e-3f) << t;
    }
    std::size_t count = 0;
    viewer.seek(tape.frames()[busiest].time);
    EXPECT_TRUE(viewer.dotsShown(count));
    EXPECT_EQ(count, most);
    // Watched backwards to the start, the blast is not there yet.
    viewer.seek(0.0);
    viewer.dotsShown(count);
    EXPECT_LT(count, most);

    viewer.close();
    EXPECT_FALSE(viewer.standIn(gone.front()));
    viewer.dotsShown(count);
    EXPECT_EQ(count, 0u);
}
