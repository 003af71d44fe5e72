#include "engine/audio/clip_synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;
constexpr float kPeak = 0.89f; // about -1 dB: the ceiling, with room for the resampler's overshoot

// SplitMix64: tiny, fast, and ours alone, so the game's seeded randomness never shifts when a sound
// is re-tuned.
class Noise {
public:
    explicit Noise(std::string_view seed) {
        state_ = 1469598103934665603ull; // FNV-1a of the clip name
        for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
    }
    // Uniform in [-1, 1).
    float next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * (2.0f / 16777216.0f) - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint64_t state_;
};

// The usual second-order filters (the cookbook forms), retunable on the fly for sweeps.
class Biquad {
public:
    enum class Kind { Lowpass, Highpass, Bandpass };
    Biquad(Kind kind, double freq, double q, int rate) : kind_(kind), rate_(rate) { tune(freq, q); }

    void tune(double freq, double q) {
        freq = std::clamp(freq, 10.0, 0.45 * rate_);
        const double w = kTwoPi * freq / rate_;
        const double cw = std::cos(w);
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        switch (kind_) {
        case Kind::Lowpass: b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2; break;
        case Kind::Highpass: b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2; break;
        case Kind::Bandpass: b0_ = alpha, b1_ = 0, b2_ = -alpha; break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }

    float operator()(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return static_cast<float>(y);
    }

private:
    Kind kind_;
    int rate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Biquad lowpass(double f, double q, int rate) { return {Biquad::Kind::Lowpass, f, q, rate}; }
Biquad highpass(double f, double q, int rate) { return {Biquad::Kind::Highpass, f, q, rate}; }
Biquad bandpass(double f, double q, int rate) { return {Biquad::Kind::Bandpass, f, q, rate}; }

// A phase that follows a changing frequency; starts at 0, so a sine from it starts silent.
class Phase {
public:
    explicit Phase(int rate) : rate_(rate) {}
    double advance(double freq) {
        const double now = phase_;
        phase_ = std::fmod(phase_ + kTwoPi * freq / rate_, kTwoPi);
        return now;
    }
    float sine(double freq) { return static_cast<float>(std::sin(advance(freq))); }

private:
    int rate_;
    double phase_ = 0;
};

float decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }
float smoothstep(double a, double b, double t) {
    const double x = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return static_cast<float>(x * x * (3 - 2 * x));
}
float attack(double t, double seconds) {
    if (t >= seconds) return 1.0f;
    if (t <= 0) return 0.0f;
    const double s = std::sin(kPi / 2 * t / seconds);
    return static_cast<float>(s * s);
}
float lerp(float a, float b, float x) { return a + (b - a) * x; }

// A resonance of the vocal tract or a body: how strongly it passes frequency f.
struct Resonance {
    float freq, width, gain;
};
float response(std::span<const Resonance> resonances, double f) {
    float g = 0;
    for (const auto& r : resonances) {
        const double d = (f - r.freq) / r.width;
        g += r.gain / static_cast<float>(1 + d * d);
    }
    return g;
}

// A ringing mode of a struck object (a decaying sine).
struct Mode {
    float freq, tau, gain;
};

struct Canvas {
    int rate;
    std::vector<float> out;
    Canvas(int r, double seconds) : rate(r), out(static_cast<std::size_t>(std::lround(seconds * r))) {}
    double t(std::size_t i) const { return static_cast<double>(i) / rate; }
};

// A voice: harmonics of a gliding fundamental, shaped by a set of resonances (the vowel).
void voice(Canvas& c, Noise& noise, const std::function<float(double)>& pitch,
           const std::function<std::array<Resonance, 4>(double)>& vowel,
           const std::function<float(double)>& envelope, float breath) {
    // Higher harmonics a little weaker, as in a real voice.
    std::array<float, 64> tilt{};
    for (std::size_t k = 1; k < tilt.size(); ++k) tilt[k] = 1 / std::pow(static_cast<float>(k), 0.3f);
    Phase fundamental(c.rate);
    Biquad breathBand = bandpass(2800, 0.9, c.rate);
    Biquad jitter = lowpass(12, 0.7, c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        // A little slow wobble keeps it from sounding like an organ.
        const double f0 = pitch(t) * (1 + 0.6 * jitter(noise.next()));
        const double p = fundamental.advance(f0);
        const auto formants = vowel(t);
        float sum = 0;
        for (std::size_t k = 1; k < tilt.size() && k * f0 < 7000; ++k)
            sum += response(formants, k * f0) * static_cast<float>(std::sin(k * p)) * tilt[k];
        c.out[i] = envelope(t) * (sum + breath * breathBand(noise.next()));
    }
}

// --- the recipes ------------------------------------------------------------------------------

// A body hitting something: a soft low thump with a slap on top. Each variant is a different
// body landing differently: heavier or lighter, a duller or brighter slap, sometimes a small
// second knock as it settles.
void hit(Canvas& c, Noise& n) {
    const float floor = n.uniform(45, 68), drop = n.uniform(75, 120), sweep = n.uniform(0.018f, 0.032f);
    const float thumpTau = n.uniform(0.05f, 0.09f);
    const float slapGain = n.uniform(0.6f, 1.1f), slapTau = n.uniform(0.008f, 0.016f);
    const float reboundAt = n.uniform(0.035f, 0.07f), rebound = std::max(0.0f, n.uniform(-0.2f, 0.45f));
    Phase body(c.rate);
    Biquad slap = lowpass(n.uniform(900, 2200), 0.7, c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const float thump =
            body.sine(floor + drop * std::exp(-t / sweep)) *
            (decay(t, thumpTau) + rebound * attack(t - reboundAt, 0.003) * decay(t - reboundAt, 0.03));
        c.out[i] = thump + slapGain * slap(n.next()) *
                               (decay(t, slapTau) + 0.5f * rebound * decay(t - reboundAt, 0.008));
    }
}

// A bone giving way, the way a dry stick snaps: one sharp broadband crack, over in a few
// milliseconds and reaching well up the spectrum, then the splintering: a run of ever smaller,
// ever sparser ticks as the fibres let go, over a brief woody ring. Nothing low and soft in it, or
// it reads as another hit. Each variant is a different bone: how bright the crack, how long and
// busy the splintering, the pitch of the ring.
void bonecrack(Canvas& c, Noise& n) {
    const float snapTau = n.uniform(0.002f, 0.0035f);
    const float tail = n.uniform(0.1f, 0.2f);
    const float ringFreq = n.uniform(420, 820), ringTau = n.uniform(0.014f, 0.024f);
    // Broadband, but not hiss: the crack and the splinters sit between about 1 and 9 kHz.
    Biquad snapAir = highpass(n.uniform(800, 1300), 0.7, c.rate);
    Biquad snapTop = lowpass(n.uniform(7500, 10000), 0.7, c.rate);
    Biquad snapBody = bandpass(n.uniform(1800, 3200), 0.9, c.rate);
    Biquad splinterAir = highpass(n.uniform(1400, 2200), 0.7, c.rate);
    Biquad splinterTop = lowpass(9000, 0.7, c.rate);
    Biquad splinterBand = bandpass(n.uniform(3000, 5500), 1.4, c.rate);
    Biquad ring = bandpass(ringFreq, 5.0, c.rate);
    // The splinters crowd just after the crack and thin out: times drawn as a uniform draw to
    // the power 1.5, strengths falling with them; the first waits for the crack to
    // end, so the crack stands alone.
    std::array<std::pair<float, float>, 32> splinters{}; // time, strength
    const auto count = static_cast<std::size_t>(n.uniform(20, static_cast<float>(splinters.size())));
    for (std::size_t k = 0; k < count; ++k) {
        const float u = n.uniform(0, 1);
        const float at = 0.007f + tail * u * std::sqrt(u);
        splinters[k] = {at, n.uniform(0.2f, 0.55f) * (1.0f - 0.7f * at / (tail + 0.007f))};
    }
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        float ticks = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const auto [at, strength] = splinters[k];
            if (t >= at) ticks += strength * attack(t - at, 0.0003) * decay(t - at, 0.0012);
        }
        const float crack = attack(t, 0.0003) * decay(t, snapTau);
        const float snap =
            1.4f * snapTop(snapAir(n.next())) * crack + 0.8f * snapBody(n.next()) * decay(t, 0.005);
        const float air = splinterTop(splinterAir(n.next()));
        const float splinter = ticks * (1.0f * air + 1.4f * splinterBand(n.next()));
        // A faint crackle of fibres under the ticks for the length of the splintering.
        const float fibre = 0.08f * air * decay(t, tail * 0.5f);
        c.out[i] = snap + splinter + fibre + 5.0f * ring(n.next() * crack) * decay(t, ringTau);
    }
    // A crack is hard: saturating it keeps the snap's edge while its few loud milliseconds no
    // longer tower over the splintering that makes it a crack (and over the level of the mix).
    float peak = 0;
    for (float x : c.out) peak = std::max(peak, std::abs(x));
    if (peak > 0)
        for (float& x : c.out) x = std::tanh(2.4f * x / peak);
}

// A long, rising and falling "aaah".
void scream(Canvas& c, Noise& n) {
    voice(
        c, n,
        [](double t) {
            const double glide = 520 + 300 * smoothstep(0, 0.22, t) - 140 * smoothstep(0.55, 1.2, t);
            return static_cast<float>(glide *
                                      (1 + 0.035 * std::sin(kTwoPi * 5.5 * t) * smoothstep(0.1, 0.4, t)));
        },
        [](double) {
            return std::array<Resonance, 4>{
                {{850, 110, 1.0f}, {1250, 130, 0.55f}, {2850, 220, 0.35f}, {3500, 300, 0.15f}}};
        },
        [](double t) { return attack(t, 0.05) * (1 - smoothstep(0.8, 1.2, t)); }, 0.08f);
}

// A short "ow": the pitch drops and the vowel closes from "a" to "oo". Each variant is a
// different cry: higher or lower, a sharper or longer fall, a rounder or more open end.
void ouch(Canvas& c, Noise& n) {
    const float base = n.uniform(255, 345), rise = n.uniform(35, 85), fall = n.uniform(0.4f, 0.55f);
    const float closeBy = n.uniform(0.24f, 0.34f), ends = n.uniform(0.36f, 0.42f);
    const float openF1 = n.uniform(740, 860), closedF1 = n.uniform(350, 420), closedF2 = n.uniform(760, 900);
    const float breath = n.uniform(0.035f, 0.07f);
    voice(
        c, n,
        [=](double t) {
            return static_cast<float>(base + rise * smoothstep(0, 0.05, t) -
                                      base * fall * smoothstep(0.05, ends, t));
        },
        [=](double t) {
            const float x = smoothstep(0.05, closeBy, t);
            return std::array<Resonance, 4>{{{lerp(openF1, closedF1, x), 90, 1.0f},
                                             {lerp(1200, closedF2, x), 110, 0.6f},
                                             {2600, 200, 0.25f},
                                             {3400, 300, 0.1f}}};
        },
        [=](double t) { return attack(t, 0.012) * (1 - smoothstep(ends * 0.5f, ends, t)); }, breath);
}

// Every frequency in a loop is a whole multiple of 1 / length, so the end meets the start exactly
// and every sine starts at zero. Harmonics alternate in sign, which puts the steep edge of a buzzy
// wave in the middle of its period and the gentle slope at the seam.
double loopSine(double freq, double t) { return std::sin(kTwoPi * freq * t); }

// An idling motor, one period of its beat: a buzzy low harmonic series with a throb. The game
// raises its pitch up to five times as the vehicle runs, so the fundamental starts low.
void engineLoop(Canvas& c, Noise&) {
    constexpr double kFiring = 36; // Hz; the loop is 0.5 s, so multiples of 2 Hz only
    const std::array<Resonance, 2> body{{{250, 120, 1.5f}, {900, 300, 0.4f}}};
    std::array<float, 24> gains{};
    for (std::size_t k = 1; k <= gains.size(); ++k)
        gains[k - 1] = (1 + response(body, kFiring * k)) / static_cast<float>(k) * (k % 2 ? 1.0f : -0.7f);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        double sum = 0;
        for (std::size_t k = 1; k <= gains.size(); ++k) sum += gains[k - 1] * loopSine(kFiring * k, t);
        const double throb = 1 + 0.25 * loopSine(12, t);
        c.out[i] = static_cast<float>(throb * sum + 0.4 * loopSine(18, t));
    }
}

// A spinning blade: a bright whine over the buzz of its teeth.
void sawLoop(Canvas& c, Noise&) {
    constexpr double kTeeth = 140; // Hz, a multiple of 2 for the 0.5 s loop
    const std::array<Resonance, 2> whine{{{2600, 500, 1.0f}, {5200, 800, 0.4f}}};
    std::array<float, 45> gains{};
    for (std::size_t k = 1; k <= gains.size(); ++k)
        gains[k - 1] = (0.25f / static_cast<float>(k) + response(whine, kTeeth * k)) * (k % 2 ? 1.0f : -1.0f);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        double sum = 0;
        for (std::size_t k = 1; k <= gains.size(); ++k) sum += gains[k - 1] * loopSine(kTeeth * k, t);
        c.out[i] = static_cast<float>((1 + 0.3 * loopSine(70, t)) * sum);
    }
}

// Metal parts tearing apart and a window going: three impacts ringing inharmonic modes, a crunch,
// a thud, and glass. Each variant is a different panel on a different beat: its modes sit higher
// or lower and apart, and the second and third blows land at other times and strengths.
void crash(Canvas& c, Noise& n) {
    const float size = n.uniform(0.82f, 1.18f);
    std::array<Mode, 5> metal{{{480, 0.30f, 0.5f},
                               {1270, 0.22f, 0.45f},
                               {2130, 0.16f, 0.35f},
                               {3360, 0.10f, 0.3f},
                               {5100, 0.06f, 0.2f}}};
    for (auto& m : metal) m.freq *= size * n.uniform(0.96f, 1.04f);
    const std::array<std::pair<float, float>, 3> impacts{
        {{0.0f, 1.0f},
         {n.uniform(0.06f, 0.12f), n.uniform(0.45f, 0.75f)},
         {n.uniform(0.17f, 0.27f), n.uniform(0.25f, 0.45f)}}};
    const float thudFreq = n.uniform(70, 100);
    std::array<float, metal.size()> phases{};
    for (auto& p : phases) p = n.uniform(0, static_cast<float>(kTwoPi));
    Biquad crunch = bandpass(n.uniform(2000, 3000), 0.8, c.rate);
    Phase thud(c.rate);
    // Glass: a pane's bright, quickly gone modes at the first impact, then shards landing as tiny
    // high tinkles.
    std::array<Mode, 4> pane{
        {{3150, 0.05f, 0.35f}, {4730, 0.04f, 0.3f}, {6380, 0.03f, 0.25f}, {8900, 0.02f, 0.2f}}};
    const float paneSize = n.uniform(0.9f, 1.12f);
    for (auto& m : pane) m.freq *= paneSize;
    std::array<std::pair<float, float>, 10> shards{}; // time, pitch
    for (auto& s : shards) s = {n.uniform(0.06f, 0.6f), n.uniform(3500, 7500)};
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        float glass = 0;
        for (const auto& m : pane)
            glass += m.gain * attack(t, 0.001) * decay(t, m.tau) *
                     static_cast<float>(std::sin(kTwoPi * m.freq * t));
        for (auto [at, pitch] : shards)
            if (t >= at)
                glass += 0.12f * attack(t - at, 0.0008) * decay(t - at, 0.018) *
                         static_cast<float>(std::sin(kTwoPi * pitch * (t - at)));
        c.out[i] = glass;
    }
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        float ring = 0, grit = 0;
        for (auto [at, strength] : impacts) {
            const double since = t - at;
            if (since < 0) continue;
            for (std::size_t m = 0; m < metal.size(); ++m)
                ring += strength * metal[m].gain * attack(since, 0.002) * decay(since, metal[m].tau) *
                        static_cast<float>(std::sin(kTwoPi * metal[m].freq * since + phases[m]));
            grit += strength * decay(since, 0.04);
        }
        c.out[i] += ring + 1.2f * crunch(n.next()) * grit + 0.8f * thud.sine(thudFreq) * decay(t, 0.06);
    }
}

// A blast: a deep falling boom under a long rumble that darkens and rolls as it fades, with debris
// raining down through it.
void explosion(Canvas& c, Noise& n) {
    Biquad rumble1 = lowpass(3000, 0.7, c.rate);
    Biquad rumble2 = lowpass(3000, 0.7, c.rate);
    Biquad roll = lowpass(6, 0.7, c.rate); // the slow swell and sag of a rolling rumble
    Biquad debris = bandpass(1500, 1.0, c.rate);
    Biquad debrisSoft = lowpass(3500, 0.7, c.rate);
    Phase boom(c.rate);
    // Debris: short grains of noise, each rising over a couple of milliseconds and fading in a few
    // (a faster rise is a click right across the spectrum, not a falling stone).
    float grains = 0, grainsHeard = 0;
    const auto grainFade = static_cast<float>(std::exp(-1.0 / (0.006 * c.rate)));
    const auto grainRise = static_cast<float>(1 - std::exp(-1.0 / (0.002 * c.rate)));
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        if (i % 32 == 0) {
            const double cutoff = 110 + 2800 * std::exp(-t / 0.15);
            rumble1.tune(cutoff, 0.7);
            rumble2.tune(cutoff * 1.5, 0.7);
        }
        const float rolling = 1 + 6.0f * roll(n.next());
        const float body = rumble2(rumble1(n.next())) * attack(t, 0.004) * (0.3f + 0.7f * decay(t, 0.2)) *
                           decay(t, 0.9) * std::max(rolling, 0.2f);
        const float low = boom.sine(48 - 20 * std::min(t / 0.5, 1.0)) * decay(t, 0.4);
        if (t > 0.05 && n.uniform(0, 1) < 0.002f * decay(t, 0.5)) grains += n.uniform(0.1f, 0.35f);
        grains *= grainFade;
        grainsHeard += (grains - grainsHeard) * grainRise;
        c.out[i] = 2.5f * body + 0.9f * low + 1.5f * debrisSoft(debris(n.next() * grainsHeard));
    }
}

// A rubbery "boing": a wobbling tone that drops onto its note.
void bounce(Canvas& c, Noise&) {
    Phase tone(c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double f =
            165 * (1 + 0.9 * std::exp(-t / 0.05)) * (1 + 0.06 * std::sin(kTwoPi * 11 * t) * decay(t, 0.25));
        const double p = tone.advance(f);
        c.out[i] =
            static_cast<float>(std::sin(p) + 0.3 * std::sin(2 * p)) * attack(t, 0.003) * decay(t, 0.16);
    }
}

// A bow let go: the string's twang and the arrow's whoosh.
void arrowshot(Canvas& c, Noise& n) {
    // A plucked string: a delay line of noise averaged around and around.
    std::vector<float> string(static_cast<std::size_t>(c.rate / 196));
    Biquad soften = lowpass(3000, 0.7, c.rate);
    for (auto& s : string) s = soften(n.next());
    Biquad whoosh = bandpass(3200, 1.5, c.rate);
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const std::size_t next = (at + 1) % string.size();
        const float twang = string[at];
        string[at] = 0.498f * (string[at] + string[next]);
        at = next;
        if (i % 32 == 0) whoosh.tune(700 + 3200 * std::exp(-t / 0.15), 1.5);
        const double x = t / 0.05;
        const float swell = static_cast<float>(x * std::exp(1 - x));
        c.out[i] = 0.8f * twang * decay(t, 0.12) + 0.9f * swell * whoosh(n.next());
    }
}

// An arrow striking wood: a short knock of wooden modes after a tap.
void arrowhit(Canvas& c, Noise& n) {
    const std::array<Mode, 4> wood{
        {{340, 0.055f, 1.0f}, {810, 0.03f, 0.6f}, {1460, 0.018f, 0.4f}, {2650, 0.008f, 0.3f}}};
    Biquad tap = highpass(2000, 0.7, c.rate);
    Phase thud(c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        float ring = 0;
        for (const auto& m : wood)
            ring += m.gain * decay(t, m.tau) * static_cast<float>(std::sin(kTwoPi * m.freq * t));
        c.out[i] = ring + 0.9f * tap(n.next()) * decay(t, 0.004) + 0.5f * thud.sine(120) * decay(t, 0.04);
    }
}

// A cannon shot: a hard crack, then a round boom that sinks, and a short rolling tail.
void cannon(Canvas& c, Noise& n) {
    Biquad crack = lowpass(5000, 0.7, c.rate);
    Biquad body = lowpass(1200, 0.7, c.rate);
    Biquad tail = lowpass(300, 0.7, c.rate);
    Phase boom(c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        if (i % 32 == 0) body.tune(120 + 1200 * std::exp(-t / 0.08), 0.7);
        const float low = boom.sine(72 - 32 * smoothstep(0, 0.3, t)) * decay(t, 0.35);
        c.out[i] = 1.0f * crack(n.next()) * decay(t, 0.01) + 1.2f * low +
                   1.5f * body(n.next()) * decay(t, 0.3) + 0.6f * tail(n.next()) * decay(t, 0.5);
    }
}

// A coin picked up: two bright chime notes, a fourth apart.
void coin(Canvas& c, Noise&) {
    Phase first(c.rate), second(c.rate);
    constexpr double kSecondAt = 0.08;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double p1 = first.advance(988);
        const double p2 = t >= kSecondAt ? second.advance(1319) : 0.0;
        const auto chime = [](double p) {
            return static_cast<float>(std::sin(p) + 0.3 * std::sin(2 * p) + 0.12 * std::sin(3 * p));
        };
        const float a = attack(t, 0.002) * (1 - smoothstep(0.07, 0.1, t)) * chime(p1);
        const float b =
            t >= kSecondAt ? attack(t - kSecondAt, 0.002) * decay(t - kSecondAt, 0.12) * chime(p2) : 0.0f;
        c.out[i] = a + b;
    }
}

// A button: a tiny bright tick.
void click(Canvas& c, Noise& n) {
    Phase tick(c.rate), body(c.rate);
    Biquad snap = bandpass(4500, 1.5, c.rate);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        c.out[i] = tick.sine(2400) * decay(t, 0.005) + 0.6f * snap(n.next()) * decay(t, 0.0015) +
                   0.3f * body.sine(900) * decay(t, 0.01);
    }
}

// The mix, decided once, by role. Each clip is levelled by its loudness (the RMS of its loudest
// 50 ms, in dBFS), not its peak, so a spiky sound and a dense one of the same role sound equally
// loud. Sources in the content play at volume 1 unless they are a quieter instance of their role, so
// this table is what the player hears:
//
//   role                                   loudness
//   explosion                              -11 dB    the loudest thing in a round
//   crash, cannon                          -13 dB
//   hits, bone cracks, arrows, bounce      -15.5 dB
//   voices (scream, ouch)                  -18 dB    heard over the hits they come with, not above
//   loops (engine, saw), interface         -21 dB    always on or constantly pressed: the quietest
//
// Every clip's peak stays at or under kPeak; a clip too spiky to reach its loudness under that
// ceiling stops at the ceiling.
namespace level {
constexpr float kExplosion = -11.0f;
constexpr float kCrash = -13.0f;
constexpr float kHit = -15.5f;
constexpr float kVoice = -18.0f;
constexpr float kBackground = -21.0f;
} // namespace level

struct Recipe {
    const char* name;
    double seconds;
    bool loops;
    float loudness; // dBFS, see the mix above
    void (*make)(Canvas&, Noise&);
};

constexpr std::array<Recipe, 14> kRecipes{{
    {"hit", 0.25, false, level::kHit, hit},
    {"bonecrack", 0.32, false, level::kHit, bonecrack},
    {"scream", 1.2, false, level::kVoice, scream},
    {"ouch", 0.42, false, level::kVoice, ouch},
    {"engine", 0.5, true, level::kBackground, engineLoop},
    {"crash", 0.85, false, level::kCrash, crash},
    {"explosion", 1.8, false, level::kExplosion, explosion},
    {"SawActive", 0.5, true, level::kBackground, sawLoop},
    {"Bounce", 0.5, false, level::kHit, bounce},
    {"arrowshot", 0.4, false, level::kHit, arrowshot},
    {"arrowhit", 0.28, false, level::kHit, arrowhit},
    {"cannon", 1.2, false, level::kCrash, cannon},
    {"coin", 0.5, false, level::kBackground, coin},
    {"click", 0.06, false, level::kBackground, click},
}};

// One-shots: no offset (it would make the ends jump) and short fades, so a sound starts and stops
// at exactly zero and never clicks, however it was cut.
void finishOneShot(std::vector<float>& s, int rate) {
    float x1 = 0, y1 = 0;
    for (float& x : s) {
        const float y = x - x1 + 0.9995f * y1;
        x1 = x;
        x = y1 = y;
    }
    const auto fadeIn = std::min<std::size_t>(static_cast<std::size_t>(0.001 * rate), s.size() / 4);
    const auto fadeOut = std::min<std::size_t>(static_cast<std::size_t>(0.012 * rate),
                                               static_cast<std::size_t>(s.size() * 0.1));
    for (std::size_t i = 0; i < fadeIn; ++i)
        s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fadeIn));
    for (std::size_t i = 0; i < fadeOut; ++i)
        s[s.size() - 1 - i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fadeOut));
}

void setLevel(std::vector<float>& s, int rate, float loudnessDb) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    const double louder = ClipSynthesizer::loudestRms(s, rate);
    if (peak <= 0 || louder <= 0) return;
    const float gain = std::min(static_cast<float>(std::pow(10.0, loudnessDb / 20.0) / louder), kPeak / peak);
    for (float& x : s) x *= gain;
}

} // namespace

const std::vector<std::string>& ClipSynthesizer::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const auto& r : kRecipes) out.emplace_back(r.name);
        return out;
    }();
    return all;
}

bool ClipSynthesizer::loops(std::string_view name) {
    const auto it =
        std::find_if(kRecipes.begin(), kRecipes.end(), [&](const Recipe& r) { return name == r.name; });
    return it != kRecipes.end() && it->loops;
}

bool ClipSynthesizer::varies(std::string_view name) { return variants(name) > 1; }

int ClipSynthesizer::variants(std::string_view name) {
    // Heard many times a round: four takes each, so a run of hits is never one clip repeating.
    return name == "hit" || name == "bonecrack" || name == "ouch" || name == "crash" ? 4 : 1;
}

ClipSynthesizer::Sound ClipSynthesizer::render(std::string_view name, int sampleRate, int variant) {
    const auto it =
        std::find_if(kRecipes.begin(), kRecipes.end(), [&](const Recipe& r) { return name == r.name; });
    if (it == kRecipes.end() || sampleRate <= 0 || variant < 0 || variant >= variants(name)) return {};
    Canvas canvas(sampleRate, it->seconds);
    // Each take has a generator of its own, so its parameters and its noise are its own too; the
    // first keeps the plain name's seed.
    Noise noise(variant == 0 ? std::string(it->name) : std::string(it->name) + "/" + std::to_string(variant));
    it->make(canvas, noise);
    if (!it->loops) finishOneShot(canvas.out, sampleRate);
    setLevel(canvas.out, sampleRate, it->loudness);
    return {std::move(canvas.out), it->loops};
}

double ClipSynthesizer::loudestRms(std::span<const float> samples, int sampleRate) {
    const auto window = std::min(samples.size(), static_cast<std::size_t>(std::max(1, sampleRate / 20)));
    if (window == 0) return 0;
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i >= window) sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / static_cast<double>(window));
}

} // namespace engine
