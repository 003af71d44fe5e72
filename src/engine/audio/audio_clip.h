#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A mono sound in memory. The game's own sounds are synthesised in code, so no sound files ship.
// Content holds its clips from the moment it is built, but most of them never play in a given run
// (a headless round plays none): a named clip makes its samples the first time they are read, which
// is its first play, and hands them to the sound device then.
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
    // A clip whose samples are made by `make` when first read.
    AudioClip(std::string name, std::function<std::vector<float>()> make, int sampleRate, bool loops);
    // A clip with `variants` takes: take 0 is this clip, take k (named "<name>_k") is made by
    // make(k) when first read, so a take that never plays is never made.
    AudioClip(std::string name, const std::function<std::vector<float>(int)>& make, int variants,
              int sampleRate, bool loops);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    std::span<const float> samples() const;
    int sampleRate() const { return sampleRate_; }
    float length() const { return static_cast<float>(samples().size()) / static_cast<float>(sampleRate_); }
    // Whether the samples have been made yet (a clip that was never played has none).
    bool rendered() const;
    bool loops() const { return loops_; }

    // How many takes the clip has (1 for most); variant(k) is take k, variant(0) and any k out of
    // range this clip itself.
    int variants() const { return 1 + static_cast<int>(variants_.size()); }
    const AudioClip& variant(int k) const;

    // How one play of the clip differs from the last: which take plays (never the one just
    // heard), with a small change of pitch and level (never louder than the clip, so the mix's
    // ceiling holds). Each varying clip has a generator of its own, seeded by its name, so nothing
    // else's randomness moves and a run is repeatable; a clip that does not vary gives take 0 at
    // 1 and 1.
    struct Variation {
        float pitch = 1.0f, gain = 1.0f;
        int variant = 0;
    };
    Variation nextVariation() const;

    // The OpenAL buffer holding the samples, made on first use; 0 without a device.
    unsigned deviceBuffer() const;

private:
    std::string name_;
    mutable std::once_flag made_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> samples_;
    int sampleRate_;
    bool loops_;
    bool varies_;
    mutable std::atomic<std::uint64_t> variation_;
    mutable std::atomic<int> lastVariant_{0};
    std::vector<std::unique_ptr<const AudioClip>> variants_; // takes 1.., made on their first play
    mutable unsigned buffer_ = 0;
    mutable std::uint64_t bufferGeneration_ = 0;
};

} // namespace engine
