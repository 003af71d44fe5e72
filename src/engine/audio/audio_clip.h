#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A mono sound in memory. The game's own sounds are synthesised in code the first time any of them
// is asked for, so no sound files ship; the samples go to the sound device on first play.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // One of the game's sounds ("hit", "engine", ...). Unknown names give null and are logged
    // once each.
    static std::shared_ptr<const AudioClip> named(std::string_view name);
    // Every name named() knows, in a fixed order.
    static const std::vector<std::string>& names();

    // Samples in -1..1. A looping clip is one seamless period of a sound meant to repeat.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loops);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    std::span<const float> samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    bool loops() const { return loops_; }

    // The OpenAL buffer holding the samples, made on first use; 0 without a device.
    unsigned deviceBuffer() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    bool loops_;
    mutable unsigned buffer_ = 0;
    mutable std::uint64_t bufferGeneration_ = 0;
};

} // namespace engine
