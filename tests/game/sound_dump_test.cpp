#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_synthesizer.h"
#include "game/sound_dump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

double db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

struct Heard {
    double loudness; // dBFS, loudest 50 ms
    double peak;     // dBFS
};

// Every sound as a round plays it: the clip at the volume of its source in the shipped content.
std::map<std::string, Heard> inGameLevels() {
    std::map<std::string, Heard> out;
    for (const auto& [name, volume] : game::defaultSoundVolumes(CRASHDOLL_CONTENT_DIR)) {
        const auto clip = engine::AudioClip::named(name);
        if (!clip) continue;
        float peak = 0;
        for (float x : clip->samples()) peak = std::max(peak, std::abs(x));
        out[name] = {db(volume * engine::ClipSynthesizer::loudestRms(clip->samples(), clip->sampleRate())),
                     db(volume * peak)};
    }
    return out;
}

} // namespace

TEST(SoundMix, RolesAreHeardInOrderAndNothingClips) {
    const auto heard = inGameLevels();
    ASSERT_EQ(heard.size(), engine::AudioClip::names().size());
    for (const auto& [name, h] : heard) {
        SCOPED_TRACE(name);
        EXPECT_LE(h.peak, -0.5);
        EXPECT_GT(h.loudness, -40.0); // still clearly audible
    }
    const auto at = [&](const char* name) { return heard.at(name).loudness; };
    // The blast tops everything; a crash or a cannon shot tops every hit; the voices sit under the
    // hits they come with.
    for (const auto& [name, h] : heard) {
        SCOPED_TRACE(name);
        EXPECT_LE(h.loudness, at("explosion") + 0.1);
    }
    for (const char* loud : {"crash", "cannon"})
        for (const char* hit : {"hit", "bonecrack", "arrowhit", "Bounce"}) {
            SCOPED_TRACE(std::string(loud) + " over " + hit);
            EXPECT_GE(at(loud), at(hit) - 0.1);
        }
    for (const char* voice : {"scream", "ouch"}) EXPECT_LE(at(voice), at("hit") + 0.1) << voice;
    // Loops and the interface are background: at least 6 dB under the blast.
    for (const char* quiet : {"engine", "SawActive", "coin", "click"})
        EXPECT_LE(at(quiet), at("explosion") - 6) << quiet;
}

TEST(SoundMix, ASoundPlaysAtTheLoudestOfTheSourcesNamingIt) {
    const testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "shared");
    std::ofstream(dir.path() / "shared" / "a.json")
        << R"({"name": "A", "children": [{"components": [{"type": "AudioSource", "clip": "hit", "volume": 0.4}]},)"
           R"( {"components": [{"type": "AudioSource", "clip": "hit", "volume": 0.7}]}]})";
    std::ofstream(dir.path() / "b.json") << R"({"components": [{"type": "AudioSource", "clip": "crash"}]})";
    std::ofstream(dir.path() / "broken.json") << R"({"components": [)";
    const auto volumes = game::defaultSoundVolumes(dir.path());
    EXPECT_NEAR(volumes.at("hit"), 0.7f, 1e-6f);
    EXPECT_NEAR(volumes.at("crash"), 1.0f, 1e-6f); // no volume given: the source's default
    EXPECT_NEAR(volumes.at("click"), 1.0f, 1e-6f); // named by no source: played by code at 1
    EXPECT_EQ(volumes.size(), engine::AudioClip::names().size());
}
