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

// All of them at once, on the first request: a few milliseconds at start-up rather than a hitch the
// first time something explodes.
const Library& library() {
    static const Library clips = [] {
        Library out;
        for (const auto& name : ClipSynthesizer::names()) {
            auto sound = ClipSynthesizer::render(name, AudioClip::kSampleRate);
            out.emplace(name, std::make_shared<const AudioClip>(name, std::move(sound.samples),
                                                                AudioClip::kSampleRate, sound.loops));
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

AudioClip::~AudioClip() { AudioDevice::instance().releaseBuffer(buffer_, bufferGeneration_); }

unsigned AudioClip::deviceBuffer() const {
    AudioDevice& device = AudioDevice::instance();
    if (!device.isOpen()) return 0;
    // A buffer from a device that has since closed is gone with it.
    if (buffer_ == 0 || bufferGeneration_ != device.generation()) {
        buffer_ = device.createBuffer(samples_, sampleRate_);
        bufferGeneration_ = device.generation();
    }
    return buffer_;
}

} // namespace engine
