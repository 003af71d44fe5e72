#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_synthesizer.h"
#include "engine/core/log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace engine {
namespace {

using Library = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

// Every name has its clip from the start, so content can hold it; each clip synthesises itself on
// its first play. Making all fourteen took most of a headless start, and the longest one alone takes
// a couple of milliseconds: a first explosion waits about a frame's worth at most.
const Library& library() {
    static const Library clips = [] {
        Library out;
        for (const auto& name : ClipSynthesizer::names()) {
            const auto make = [name](int variant) {
                return ClipSynthesizer::render(name, AudioClip::kSampleRate, variant).samples;
            };
            out.emplace(name, std::make_shared<const AudioClip>(name, make, ClipSynthesizer::variants(name),
                                                                AudioClip::kSampleRate,
                                                                ClipSynthesizer::loops(name)));
        }
        return out;
    }();
    return clips;
}

// FNV-1a of the name, so each clip's plays vary in a sequence of their own.
std::uint64_t seedOf(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

// SplitMix64's output step; its state only ever moves by a constant, which one atomic add does,
// so plays from two threads never repeat a step.
float unitFrom(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / 16777216.0f; // [0, 1)
}

} // namespace

AudioClip::Variation AudioClip::nextVariation() const {
    if (!varies_) return {};
    constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
    const std::uint64_t a = variation_.fetch_add(3 * kStep, std::memory_order_relaxed);
    Variation v;
    // About a semitone either way, and up to 2 dB down: the same sound, never twice the same.
    v.pitch = 0.94f + 0.12f * unitFrom(a + kStep);
    v.gain = std::pow(10.0f, -0.1f * unitFrom(a + 2 * kStep));
    const int takes = variants();
    if (takes > 1) {
        // Any take but the last one heard: two plays in a row never sound alike. Two threads
        // racing here at worst repeat a take, which is harmless.
        const int skip =
            1 +
            std::min(static_cast<int>(unitFrom(a + 3 * kStep) * static_cast<float>(takes - 1)), takes - 2);
        v.variant = (lastVariant_.load(std::memory_order_relaxed) + skip) % takes;
        lastVariant_.store(v.variant, std::memory_order_relaxed);
    }
    return v;
}

const AudioClip& AudioClip::variant(int k) const {
    return k >= 1 && k <= static_cast<int>(variants_.size()) ? *variants_[static_cast<std::size_t>(k - 1)]
                                                             : *this;
}

std::shared_ptr<const AudioClip> AudioClip::named(std::string_view name) {
    const Library& clips = library();
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    // Content asks by name every time it builds an object; one line per bad name is enough.
    static std::set<std::string, std::less<>> reported;
    if (reported.emplace(name).second)
        Log::warn("sound: there is no sound named \"{}\" (known: {})", name, fmt::join(names(), ", "));
    return nullptr;
}

const std::vector<std::string>& AudioClip::names() { return ClipSynthesizer::names(); }

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loops)
    : name_(std::move(name)), samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate), loops_(loops),
      varies_(ClipSynthesizer::varies(name_)), variation_(seedOf(name_)) {}

AudioClip::AudioClip(std::string name, std::function<std::vector<float>()> make, int sampleRate, bool loops)
    : name_(std::move(name)), make_(std::move(make)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      loops_(loops), varies_(ClipSynthesizer::varies(name_)), variation_(seedOf(name_)) {}

AudioClip::AudioClip(std::string name, const std::function<std::vector<float>(int)>& make, int variants,
                     int sampleRate, bool loops)
    : AudioClip(
          std::move(name), [make] { return make(0); }, sampleRate, loops) {
    for (int k = 1; k < variants; ++k)
        variants_.push_back(std::make_unique<const AudioClip>(
            fmt::format("{}_{}", name_, k), [make, k] { return make(k); }, sampleRate_, loops_));
}

std::span<const float> AudioClip::samples() const {
    std::call_once(made_, [this] {
        if (make_) samples_ = make_();
        make_ = nullptr;
    });
    return samples_;
}

bool AudioClip::rendered() const { return !make_; }

AudioClip::~AudioClip() { AudioDevice::instance().releaseBuffer(buffer_, bufferGeneration_); }

unsigned AudioClip::deviceBuffer() const {
    AudioDevice& device = AudioDevice::instance();
    if (!device.isOpen() && !device.openPending()) return 0;
    // A buffer from a device that has since closed is gone with it.
    if (buffer_ == 0 || bufferGeneration_ != device.generation()) {
        buffer_ = device.createBuffer(samples(), sampleRate_);
        bufferGeneration_ = device.generation();
    }
    return buffer_;
}

} // namespace engine
