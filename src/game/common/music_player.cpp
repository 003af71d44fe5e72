#include "game/common/music_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/thread_priority.h"
#include "engine/time/time.h"
#include "game/common/sound_option.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <vector>

namespace game {
namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

float midiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// One loop of music in a buffer; every note is written modulo the length, so a tail that runs
// past the end comes back in at the start and the loop has no seam.
struct Score {
    std::vector<float> out;
    float beat; // seconds
    explicit Score(float bpm, int beats) : beat(60.0f / bpm) {
        out.assign(static_cast<std::size_t>(std::lround(beat * static_cast<float>(beats) * kRate)), 0.0f);
    }
    void add(std::size_t i, float v) { out[i % out.size()] += v; }
    // A tone: a few harmonics under an attack-decay envelope.
    void tone(float atBeat, float beats, int note, float gain, float brightness, float attack = 0.01f) {
        const float f = midiToHz(note);
        const auto start = static_cast<std::size_t>(atBeat * beat * kRate);
        const float len = beats * beat;
        const auto n = static_cast<std::size_t>((len + 0.25f) * kRate);
        for (std::size_t k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / kRate;
            const float env =
                std::min(1.0f, t / attack) *
                (t < len ? std::exp(-2.5f * t / len) : std::exp(-2.5f) * std::exp(-12.0f * (t - len)));
            const float ph = kTau * f * t;
            const float s = std::sin(ph) + brightness * 0.5f * std::sin(2.0f * ph) +
                            brightness * 0.25f * std::sin(3.0f * ph);
            add(start + k, gain * env * s);
        }
    }
    // A drum: a pitch-dropping sine (kick) or a burst of noise (hat), short.
    void kick(float atBeat, float gain) {
        const auto start = static_cast<std::size_t>(atBeat * beat * kRate);
        float ph = 0.0f;
        for (std::size_t k = 0; k < static_cast<std::size_t>(0.18f * kRate); ++k) {
            const float t = static_cast<float>(k) / kRate;
            ph += kTau * (45.0f + 90.0f * std::exp(-t * 30.0f)) / kRate;
            add(start + k, gain * std::exp(-t * 18.0f) * std::sin(ph));
        }
    }
    void hat(float atBeat, float gain, unsigned& seed) {
        const auto start = static_cast<std::size_t>(atBeat * beat * kRate);
        float last = 0.0f;
        for (std::size_t k = 0; k < static_cast<std::size_t>(0.04f * kRate); ++k) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            const float hp = noise - last; // a crude high pass: only the hiss
            last = noise;
            add(start + k, gain * std::exp(-static_cast<float>(k) / kRate * 90.0f) * hp);
        }
    }
    std::vector<float> finish() {
        float peak = 0.0f;
        for (float s : out) peak = std::max(peak, std::abs(s));
        if (peak > 0.0f)
            for (float& s : out) s *= 0.8f / peak;
        return std::move(out);
    }
};

// Four bars of C, A minor, F, G: an easy-going tune under the menu.
std::vector<float> menuTheme() {
    Score s(96.0f, 32);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {36, 33, 29, 31};
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        const float at = static_cast<float>(bar * 4);
        for (int n : chords[c]) s.tone(at, 4.0f, n, 0.10f, 0.3f, 0.3f); // pad
        s.tone(at, 1.5f, roots[c], 0.35f, 0.6f);
        s.tone(at + 2.0f, 1.5f, roots[c] + 7, 0.25f, 0.6f);
        for (int i = 0; i < 8; ++i) // arpeggio, one octave up
            s.tone(at + static_cast<float>(i) * 0.5f, 0.45f,
                   chords[c][i % 3] + 12 + (i >= 4 ? 12 : 0) * (bar % 2), 0.07f, 0.8f);
    }
    return s.finish();
}

// A minor, F, C, G at a run: driving bass, kick and hats, a stabbing lead.
std::vector<float> roundTheme() {
    Score s(132.0f, 32);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int roots[4] = {33, 29, 36, 31};
    unsigned seed = 12345u;
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        const float at = static_cast<float>(bar * 4);
        for (int i = 0; i < 8; ++i)
            s.tone(at + static_cast<float>(i) * 0.5f, 0.4f, roots[c] + (i % 2) * 12, 0.22f, 1.0f);
        for (int i = 0; i < 4; ++i) s.kick(at + static_cast<float>(i), 0.5f);
        for (int i = 0; i < 8; ++i) s.hat(at + static_cast<float>(i) * 0.5f + 0.25f, 0.12f, seed);
        for (int n : chords[c]) {
            s.tone(at + 0.5f, 0.3f, n + 12, 0.06f, 1.0f);
            s.tone(at + 2.5f, 0.3f, n + 12, 0.06f, 1.0f);
        }
    }
    return s.finish();
}

} // namespace

std::shared_ptr<const engine::AudioClip> MusicPlayer::clip(const std::string& theme) {
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>> made;
    auto& c = made[theme];
    if (!c)
        // Made when first heard: a run without a sound device (headless, tests) never pays for it.
        c = std::make_shared<engine::AudioClip>(
            "Theme:" + theme, std::function<std::vector<float>()>([round = theme == "round"] {
                return round ? roundTheme() : menuTheme();
            }),
            kRate, true);
    return c;
}

namespace {
// Kept until the program ends: a future of std::async waits for its thread when it goes, so no
// theme is still being made while the statics it reads are torn down.
std::shared_future<void>& making(const std::string& theme) {
    static std::map<std::string, std::shared_future<void>> futures;
    auto& f = futures[theme];
    if (!f.valid())
        f = std::async(std::launch::async, [c = MusicPlayer::clip(theme)] {
                // The first frames of a scene come first; the theme joins when it is made.
                engine::lowerThisThreadPriority();
                (void)c->samples();
            }).share();
    return f;
}
} // namespace

bool MusicPlayer::themeReady(const std::string& theme) {
    return making(theme).wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void MusicPlayer::finishTheme(const std::string& theme) { making(theme).wait(); }

void MusicPlayer::start() {
    source_ = object().getComponent<engine::AudioSource>();
    if (!source_) source_ = &object().addComponent<engine::AudioSource>();
    source_->setGroup(engine::AudioSource::Group::Music);
    source_->setLoop(true);
    source_->setClip(clip(theme));
    update();
}

void MusicPlayer::update() {
    if (!source_) return;
    const bool on = soundOption();
    if (on && !source_->isPlaying() && themeReady(theme)) source_->play();
    if (!on && source_->isPlaying()) source_->stop();
    // Slow motion and a pause turn the round's music down; it follows in about a quarter second of
    // real time either way, so the change is heard without a jolt.
    const float scale = engine::Time::timeScale();
    const float target = theme == "round" && scale < 0.99f ? 0.3f : 1.0f;
    const float k = std::min(1.0f, engine::Time::unscaledDeltaTime() * 4.0f);
    duck_ += (target - duck_) * k;
    source_->setVolume(duck_);
}

} // namespace game
