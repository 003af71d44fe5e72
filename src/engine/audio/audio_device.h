#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

// Where sound goes. Silent devices still run every source in real time (a one-shot ends, a loop
// keeps going), so the game behaves the same whether or not anyone can hear it.
enum class AudioOutput {
    None,   // nothing opened: every sound call does nothing
    Device, // a real output device
    Silent, // OpenAL's null driver, or our own silent renderer when the driver list has no null
};

// The process's one sound output, reached through instance(). Nothing is printed while opening,
// whatever the machine has: a player without speakers gets a silent game, not a terminal of ALSA
// complaints. Open it before the first scene that plays sound; sources played before that (or
// after close) do nothing.
class AudioDevice {
public:
    // Tries the default output device; without one, sound runs on a silent device.
    static AudioDevice& open();
    // For runs nobody listens to (tests, --headless): never touches a sound card. Must come before
    // anything else in the process uses OpenAL, which reads its driver list once.
    static AudioDevice& openHeadless();
    // As openHeadless, but the device (OpenAL's library, its mixer thread and its mixing buffers of
    // several megabytes) is made only when the first source or buffer is asked for: a run that
    // plays no sound never pays for it. Until then output() is None and openPending() is true.
    static AudioDevice& openHeadlessOnFirstUse();
    // A silent device that does not depend on OpenAL's drivers at all.
    static AudioDevice& openSilent();
    // Releases every source and buffer and closes the device. Also runs at exit.
    static void close();
    // The device: the opened one, or an inert one on which every call does nothing.
    static AudioDevice& instance();

    AudioOutput output() const;
    bool isOpen() const { return output() != AudioOutput::None; }
    // An open asked for and not yet made: the next source or buffer makes it.
    bool openPending() const;
    // The device's own name, for the log.
    const std::string& description() const;

    // 0..1, applied to everything; kept across close and open.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Changes whenever the device is opened or closed; source and buffer ids from another
    // generation belong to a closed device and must not be used.
    std::uint64_t generation() const;

    // For AudioSource and AudioClip: OpenAL ids, 0 when there is no device (or no source left).
    unsigned createSource();
    void releaseSource(unsigned id, std::uint64_t generation);
    unsigned createBuffer(std::span<const float> samples, int sampleRate);
    void releaseBuffer(unsigned id, std::uint64_t generation);

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    struct Impl;
    AudioDevice();
    ~AudioDevice();
    void openIfPending();
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
