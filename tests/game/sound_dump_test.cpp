#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synthesizer.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "game/game_components.h"
#include "game/ragdoll/vehicle.h"
#include "game/sound_dump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

double db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

struct Heard {
    double loudness; // dBFS, loudest 50 ms
    double peak;     // dBFS
};

// Every sound as a round plays it: each take of each clip at the volume of its source in the
// shipped content, keyed by sound and take.
std::map<std::pair<std::string, int>, Heard> inGameLevels() {
    std::map<std::pair<std::string, int>, Heard> out;
    for (const auto& [name, volume] : game::defaultSoundVolumes(CRASHDOLL_CONTENT_DIR)) {
        const auto clip = engine::AudioClip::named(name);
        if (!clip) continue;
        for (int k = 0; k < clip->variants(); ++k) {
            const auto samples = clip->variant(k).samples();
            float peak = 0;
            for (float x : samples) peak = std::max(peak, std::abs(x));
            out[{name, k}] = {db(volume * engine::ClipSynthesizer::loudestRms(samples, clip->sampleRate())),
                              db(volume * peak)};
        }
    }
    return out;
}

} // namespace

TEST(SoundMix, RolesAreHeardInOrderAndNothingClips) {
    const auto heard = inGameLevels();
    for (const auto& [take, h] : heard) {
        SCOPED_TRACE(take.first + " take " + std::to_string(take.second));
        EXPECT_LE(h.peak, -0.5);
        EXPECT_GT(h.loudness, -40.0); // still clearly audible
    }
    // Each order must hold for every take: the quietest take of the louder role against the
    // loudest take of the quieter one.
    const auto takes = [&](const std::string& name) {
        std::vector<double> out;
        for (const auto& [take, h] : heard)
            if (take.first == name) out.push_back(h.loudness);
        EXPECT_FALSE(out.empty()) << name;
        if (out.empty()) out.push_back(0.0);
        return out;
    };
    const auto quietest = [&](const char* name) {
        const auto all = takes(name);
        return *std::min_element(all.begin(), all.end());
    };
    const auto loudest = [&](const char* name) {
        const auto all = takes(name);
        return *std::max_element(all.begin(), all.end());
    };
    // The blast tops everything; a crash or a cannon shot tops every hit; the voices sit under the
    // hits they come with.
    for (const auto& [take, h] : heard) EXPECT_LE(h.loudness, quietest("explosion") + 0.1) << take.first;
    for (const char* loud : {"crash", "cannon"})
        for (const char* hit : {"hit", "bonecrack", "arrowhit", "Bounce"}) {
            SCOPED_TRACE(std::string(loud) + " over " + hit);
            EXPECT_GE(quietest(loud), loudest(hit) - 0.1);
        }
    for (const char* voice : {"scream", "ouch"}) EXPECT_LE(loudest(voice), quietest("hit") + 0.1) << voice;
    // Loops and the interface are background: at least 6 dB under the blast.
    for (const char* quiet : {"engine", "SawActive", "coin", "click"})
        EXPECT_LE(loudest(quiet), quietest("explosion") - 6) << quiet;
}

// A vehicle names its engine loop, but the audio source of its first part plays it, at that
// source's volume: the dump must hear each engine at the volume the built vehicle plays it at.
TEST(SoundMix, EachVehicleEngineIsHeardAtTheVolumeTheBuiltVehiclePlaysIt) {
    engine::Settings::useInMemory();
    game::registerGameComponents();
    engine::SceneManager scenes;
    int vehicles = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(CRASHDOLL_CONTENT_DIR) / "vehicles")) {
        if (file.path().extension() != ".json") continue;
        SCOPED_TRACE(file.path().filename().string());
        const auto tmpl = engine::Resources::loadTemplate("vehicles/" + file.path().stem().string());
        auto* vehicle = engine::instantiate(*tmpl, scenes.current()).getComponent<game::Vehicle>();
        // A launcher, or a vehicle that makes no engine sound.
        if (!vehicle || !vehicle->engineAudio || !vehicle->engineAudio->clip()) continue;
        const testsupport::TempDir alone;
        std::filesystem::copy_file(file.path(), alone.path() / file.path().filename());
        EXPECT_NEAR(game::defaultSoundVolumes(alone.path()).at(vehicle->engineAudio->clip()->name()),
                    vehicle->engineAudio->volume(), 1e-6f);
        ++vehicles;
    }
    EXPECT_GT(vehicles, 0);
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
