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

constexpr double kPiForTests = 3.14159265358979;
constexpr double kTwoPiForTests = 2 * kPiForTests;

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
    for (const auto& name : AudioClip::names())
        for (int take = 0; take < AudioClip::named(name)->variants(); ++take) {
            SCOPED_TRACE(name + " take " + std::to_string(take));
            const AudioClip* clip = &AudioClip::named(name)->variant(take);
            const auto s = clip->samples();
            ASSERT_GT(s.size(), 100u);
            EXPECT_EQ(clip->name(), take == 0 ? name : name + "_" + std::to_string(take));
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

// Hits, cracks, cries and crashes come in takes: the same recipe with parameters of its own, so
// each take is audibly another sound, yet all sit at one level in the mix.
TEST(AudioClip, AVaryingSoundHasSeveralDistinctTakesAtOneLevel) {
    for (const std::string name : {"hit", "bonecrack", "ouch", "crash"}) {
        SCOPED_TRACE(name);
        const auto clip = AudioClip::named(name);
        ASSERT_EQ(clip->variants(), 4);
        const double level = ClipSynthesizer::loudestRms(clip->samples(), AudioClip::kSampleRate);
        for (int a = 0; a < clip->variants(); ++a) {
            const auto take = clip->variant(a).samples();
            const auto fresh = ClipSynthesizer::render(name, AudioClip::kSampleRate, a).samples;
            EXPECT_TRUE(std::equal(take.begin(), take.end(), fresh.begin(), fresh.end())) << a;
            EXPECT_NEAR(20 * std::log10(ClipSynthesizer::loudestRms(take, AudioClip::kSampleRate) / level),
                        0.0, 0.5)
                << a;
            for (int b = a + 1; b < clip->variants(); ++b)
                EXPECT_LT(correlation(take, clip->variant(b).samples()), 0.8) << a << " / " << b;
        }
        EXPECT_TRUE(ClipSynthesizer::render(name, AudioClip::kSampleRate, 4).samples.empty());
        EXPECT_TRUE(ClipSynthesizer::render(name, AudioClip::kSampleRate, -1).samples.empty());
        EXPECT_EQ(&clip->variant(4), clip.get());
    }
    for (const std::string name : {"engine", "explosion", "click", "nope"})
        EXPECT_EQ(ClipSynthesizer::variants(name), 1) << name;
}

// A take is made on its first play, not before: the sound library is built at start-up, and four
// takes of four sounds must not slow that.
TEST(AudioClip, TakesAreMadeOnlyWhenFirstRead) {
    std::vector<int> made(3, 0);
    const AudioClip clip(
        "hit",
        [&made](int take) {
            ++made[static_cast<std::size_t>(take)];
            return std::vector<float>(100, 0.1f * static_cast<float>(take + 1));
        },
        3, AudioClip::kSampleRate, false);
    EXPECT_EQ(made, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(clip.variant(2).name(), "hit_2");
    EXPECT_FLOAT_EQ(clip.variant(2).samples()[0], 0.3f);
    clip.variant(2).samples();
    EXPECT_EQ(made, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(clip.rendered());
}

namespace {

// The mean frequency of a stretch of sound, in Hz, from how fast it moves between samples: a
// sine at f gives f.
double meanFrequency(std::span<const float> s) {
    double e = 0, d = 0;
    for (std::size_t i = 1; i < s.size(); ++i) e += s[i] * s[i], d += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    return AudioClip::kSampleRate / kPiForTests * std::asin(std::min(1.0, std::sqrt(d / (e + 1e-12)) / 2));
}

} // namespace

// A bone crack is a crack, not another hit: it starts with a snap that is over in a few
// milliseconds and reaches high up the spectrum, carries almost nothing low (a thud), and goes on
// splintering: many separate ticks after the snap.
TEST(AudioClip, EveryBoneCrackSnapsHighAndSplinters) {
    const auto clip = AudioClip::named("bonecrack");
    constexpr std::size_t kMs = AudioClip::kSampleRate / 1000;
    for (int k = 0; k < clip->variants(); ++k) {
        SCOPED_TRACE(k);
        const auto s = clip->variant(k).samples();
        // 1 ms frames of the sound's energy.
        std::vector<double> frames;
        for (std::size_t at = 0; at + kMs <= s.size(); at += kMs) {
            double e = 0;
            for (std::size_t i = at; i < at + kMs; ++i) e += s[i] * s[i];
            frames.push_back(e);
        }
        // The snap: the loudest millisecond is one of the first three, and it is bright.
        EXPECT_LT(std::distance(frames.begin(), std::max_element(frames.begin(), frames.end())), 3);
        EXPECT_GT(meanFrequency(s.first(4 * kMs)), 4000.0);
        // No thud: under 300 Hz (a one-pole lowpass) is a sliver of the energy.
        double all = 0, low = 0, y = 0;
        const double a = 1 - std::exp(-kTwoPiForTests * 300 / AudioClip::kSampleRate);
        for (float x : s) y += a * (x - y), all += x * x, low += y * y;
        EXPECT_LT(low / all, 0.1);
        // The splintering: milliseconds after the snap that stand out from those around them.
        int ticks = 0;
        for (std::size_t f = 5; f + 2 < frames.size(); ++f)
            if (frames[f] > 2 * frames[f - 2] && frames[f] > 2 * frames[f + 2] &&
                frames[f] > 1e-4 * frames[0])
                ++ticks;
        EXPECT_GE(ticks, 20);
    }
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
    // The named sounds pick a take on each play: every take is heard, never one twice running, and
    // the order repeats for a fresh clip of the same name.
    const auto takes = [](const std::string& name) {
        const AudioClip clip(
            name, [](int) { return std::vector<float>(10, 0.0f); }, 4, AudioClip::kSampleRate, false);
        std::vector<int> out;
        for (int i = 0; i < 60; ++i) out.push_back(clip.nextVariation().variant);
        return out;
    };
    for (const std::string name : {"hit", "bonecrack", "ouch", "crash"}) {
        SCOPED_TRACE(name);
        const auto order = takes(name);
        std::vector<int> heard(4, 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_GE(order[i], 0);
            ASSERT_LT(order[i], 4);
            ++heard[static_cast<std::size_t>(order[i])];
            if (i > 0) {
                EXPECT_NE(order[i], order[i - 1]) << i;
            }
        }
        for (int count : heard) EXPECT_GE(count, 5);
        EXPECT_EQ(takes(name), order);
    }
    // Loops, the interface and the big one-offs always play as made.
    for (const std::string name : {"engine", "SawActive", "click", "explosion", "unknown"}) {
        const auto a = sequence(name);
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](auto v) {
            return v.pitch == 1.0f && v.gain == 1.0f && v.variant == 0;
        })) << name;
    }
}
