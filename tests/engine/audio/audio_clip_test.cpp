#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_synthesizer.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>

using namespace engine;

namespace {

float peakOf(std::span<const float> s) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    return peak;
}

float largestStep(std::span<const float> s) {
    float step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// How alike two sounds are, -1..1, over the part they share.
double correlation(std::span<const float> a, std::span<const float> b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
    return ab / std::sqrt(aa * bb + 1e-12);
}

} // namespace

TEST(AudioClip, EveryNamedClipIsShortBoundedAndStartsAndEndsSilently) {
    const std::vector<std::string> loops{"engine", "SawActive"};
    ASSERT_EQ(AudioClip::names().size(), 14u);
    for (const auto& name : AudioClip::names()) {
        SCOPED_TRACE(name);
        const auto clip = AudioClip::named(name);
        ASSERT_NE(clip, nullptr);
        const auto s = clip->samples();
        ASSERT_GT(s.size(), 100u);
        EXPECT_EQ(clip->name(), name);
        EXPECT_GE(clip->length(), 0.04f);
        EXPECT_LE(clip->length(), 2.0f);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
        // Levelled by loudness: clearly audible, and never clipping.
        EXPECT_LE(peakOf(s), 0.9f);
        EXPECT_GE(peakOf(s), 0.1f);
        const bool isLoop = std::find(loops.begin(), loops.end(), name) != loops.end();
        EXPECT_EQ(clip->loops(), isLoop);
        if (!isLoop) {
            // The very ends are silent, and the sound fades in and out rather than jumping.
            EXPECT_LT(std::abs(s.front()), 1e-3f);
            EXPECT_LT(std::abs(s.back()), 1e-3f);
            EXPECT_LT(largestStep(s.first(6)), 0.05f);
            EXPECT_LT(largestStep(s.last(6)), 0.05f);
        } else {
            // A loop starts at zero, and the step from its last sample back to its first is no bigger
            // than the steps on either side of it: no click at the seam.
            EXPECT_LT(std::abs(s.front()), 0.02f);
            EXPECT_LT(std::abs(s.back()), 0.1f);
            const float seam = std::abs(s.front() - s.back());
            const float around = std::abs(s[1] - s[0]) + std::abs(s.back() - s[s.size() - 2]);
            EXPECT_LE(seam, around + 1e-3f);
        }
    }
}

TEST(AudioClip, ClipsAreDistinctAndTheSameEveryRun) {
    const auto& names = AudioClip::names();
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            SCOPED_TRACE(names[i] + " / " + names[j]);
            EXPECT_LT(std::abs(correlation(AudioClip::named(names[i])->samples(),
                                           AudioClip::named(names[j])->samples())),
                      0.5);
        }
    // A name always gives the same clip, and rendering again gives the same samples.
    EXPECT_EQ(AudioClip::named("crash"), AudioClip::named("crash"));
    const auto again = ClipSynthesizer::render("crash", AudioClip::kSampleRate).samples;
    const auto kept = AudioClip::named("crash")->samples();
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), again.begin(), again.end()));
}

TEST(AudioClip, UnknownNamesGiveNullAndAreLoggedOnceEach) {
    LogCapture log;
    EXPECT_EQ(AudioClip::named("kaboom"), nullptr);
    EXPECT_EQ(AudioClip::named("kaboom"), nullptr);
    EXPECT_EQ(AudioClip::named("Hit"), nullptr); // names are exact
    EXPECT_EQ(AudioClip::named(""), nullptr);
    const auto mentions = [&](const std::string& text) {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(mentions("\"kaboom\""), 1);
    EXPECT_EQ(mentions("\"Hit\""), 1);
    EXPECT_EQ(mentions("\"\""), 1);
    EXPECT_TRUE(log.contains("known: hit, bonecrack"));
}

TEST(AudioClip, WavFileHoldsTheClipAsSixteenBitMono) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "coin.wav";
    ASSERT_TRUE(writeClipWav("coin", path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const auto clip = AudioClip::named("coin");
    const std::size_t n = clip->samples().size();
    ASSERT_EQ(bytes.size(), 44 + 2 * n);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 36 + 2 * n);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u);     // PCM
    EXPECT_EQ(u16(22), 1u);     // mono
    EXPECT_EQ(u32(24), 44100u); // rate
    EXPECT_EQ(u16(34), 16u);    // bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), 2 * n);
    // The loudest sample survives the conversion.
    const auto loudest = std::distance(clip->samples().begin(),
                                       std::max_element(clip->samples().begin(), clip->samples().end()));
    const auto stored = static_cast<std::int16_t>(u16(44 + 2 * static_cast<std::size_t>(loudest)));
    EXPECT_NEAR(stored / 32767.0f, clip->samples()[static_cast<std::size_t>(loudest)], 1e-4f);

    LogCapture log;
    EXPECT_FALSE(writeClipWav("nope", dir.path() / "nope.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nope.wav"));
    EXPECT_FALSE(writeClipWav("coin", dir.path() / "missing-folder" / "coin.wav"));
    EXPECT_TRUE(log.contains("could not write"));
}

TEST(AudioClip, RepeatedSoundsVaryWithinBoundsInTheirOwnRepeatableSequence) {
    const auto sequence = [](const std::string& name) {
        const AudioClip clip(name, std::vector<float>(10, 0.0f), AudioClip::kSampleRate, false);
        std::vector<AudioClip::Variation> out;
        for (int i = 0; i < 50; ++i) out.push_back(clip.nextVariation());
        return out;
    };
    for (const std::string name : {"hit", "bonecrack", "ouch", "crash"}) {
        SCOPED_TRACE(name);
        const auto a = sequence(name);
        float lowPitch = 2, highPitch = 0;
        for (const auto& v : a) {
            EXPECT_GE(v.pitch, 0.93f);
            EXPECT_LE(v.pitch, 1.07f);
            EXPECT_GT(v.gain, 0.78f); // at most about 2 dB down
            EXPECT_LE(v.gain, 1.0f);  // never over the mix's level
            lowPitch = std::min(lowPitch, v.pitch), highPitch = std::max(highPitch, v.pitch);
        }
        EXPECT_GT(highPitch - lowPitch, 0.05f); // audibly different plays
        // A fresh clip of the same name plays the same sequence: runs repeat.
        const auto b = sequence(name);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].pitch, b[i].pitch);
            EXPECT_EQ(a[i].gain, b[i].gain);
        }
    }
    // Loops, the interface and the big one-offs always play as made.
    for (const std::string name : {"engine", "SawActive", "click", "explosion", "unknown"}) {
        const auto a = sequence(name);
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](auto v) { return v.pitch == 1.0f && v.gain == 1.0f; }))
            << name;
    }
}
