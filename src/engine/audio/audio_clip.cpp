#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_synthesizer.h"
#include "engine/core/log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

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
            auto make = [name] { return ClipSynthesizer::render(name, AudioClip::kSampleRate).samples; };
            out.emplace(name, std::make_shared<const AudioClip>(name, std::move(make), AudioClip::kSampleRate,
                                                                ClipSynthesizer::loops(name)));
        }
        return out;
    }();
    return clips;
}

} // namespace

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
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate), loops_(loops) {}

AudioClip::AudioClip(std::string name, std::function<std::vector<float>()> make, int sampleRate, bool loops)
    : name_(std::move(name)), make_(std::move(make)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      loops_(loops) {}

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
    if (!device.isOpen()) return 0;
    // A buffer from a device that has since closed is gone with it.
    if (buffer_ == 0 || bufferGeneration_ != device.generation()) {
        buffer_ = device.createBuffer(samples(), sampleRate_);
        bufferGeneration_ = device.generation();
    }
    return buffer_;
}

} // namespace engine
