#include "engine/audio/audio_device.h"

#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

constexpr ALCint kMixRate = 44100;
// A doll and a vehicle alone own some fifty sources; OpenAL's default of 255 leaves little room for
// a busy level and a scene load that briefly holds two scenes.
constexpr ALCint kMonoSources = 512;

// OpenAL reads its driver list and log level once, the first time anything calls it. We remember
// what it saw so that a later headless open never reaches a real sound card.
enum class Drivers { Untouched, NullOnly, Default };
Drivers gDrivers = Drivers::Untouched;

bool envSaysNullDriver() {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return drivers && std::strcmp(drivers, "null") == 0;
}

void beforeFirstOpenAlCall() {
    if (gDrivers != Drivers::Untouched) return;
    // OpenAL's own error lines ("Could not open playback device") go straight to stderr; a verbose
    // run keeps them, since they say why there is no sound.
    if (Log::level() > LogLevel::Debug) setenv("ALSOFT_LOGLEVEL", "0", 0);
    gDrivers = envSaysNullDriver() ? Drivers::NullOnly : Drivers::Default;
}

// ALSA prints its own errors when a machine has no sound card, through a handler of its own that
// OpenAL does not touch. While we open the device those lines go to our debug log instead. ALSA is
// looked up at run time: a system without it needs no silencing.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

__attribute__((format(printf, 5, 6))) void forwardAlsaError(const char* file, int line, const char* function,
                                                            int /*err*/, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::debug("sound: ALSA {}:{} {}: {}", file ? file : "?", line, function ? function : "?", text);
}

class QuietAlsa {
public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        setHandler_ = reinterpret_cast<AlsaSetErrorHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&forwardAlsaError);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr); // back to ALSA's default handler
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* library_ = nullptr;
    AlsaSetErrorHandler setHandler_ = nullptr;
};

void closeAtExit() { AudioDevice::close(); }

} // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioOutput output = AudioOutput::None;
    std::string description = "no sound";
    float masterVolume = 1.0f;
    std::uint64_t generation = 1;
    std::unordered_set<ALuint> sources;
    std::unordered_set<ALuint> buffers;
    bool warnedNoSources = false;
    bool headlessPending = false;
    bool closeRegistered = false;

    // The silent renderer: a loopback device mixed in real time into a scratch buffer, so that
    // sources advance and end as they would on speakers.
    std::thread renderer;
    std::atomic<bool> rendering{false};

    bool start(ALCdevice* dev, const ALCint* attributes, AudioOutput kind) {
        ALCcontext* ctx = alcCreateContext(dev, attributes);
        if (!ctx || !alcMakeContextCurrent(ctx)) {
            if (ctx) alcDestroyContext(ctx);
            alcCloseDevice(dev);
            return false;
        }
        device = dev;
        context = ctx;
        output = kind;
        // The game is played side-on: every sound is heard at full strength, centred.
        alDistanceModel(AL_NONE);
        alListenerf(AL_GAIN, masterVolume);
        const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
        description = name ? name : "sound device";
        if (kind == AudioOutput::Silent) description += " (silent)";
        ++generation;
        if (!closeRegistered) {
            closeRegistered = true;
            // Closing before OpenAL's own exit handler keeps it from reporting an open device.
            std::atexit(closeAtExit);
        }
        return true;
    }

    void startRenderer(LPALCRENDERSAMPLESSOFT render) {
        rendering = true;
        renderer = std::thread([this, render, dev = device] {
            using Clock = std::chrono::steady_clock;
            constexpr int kChunk = 1024;
            std::vector<ALshort> scratch(kChunk * 2);
            auto last = Clock::now();
            double owed = 0;
            while (rendering.load(std::memory_order_relaxed)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const auto now = Clock::now();
                owed += std::chrono::duration<double>(now - last).count() * kMixRate;
                last = now;
                // After a long stall (a debugger, a suspended laptop) sounds pick up where they
                // were rather than racing through what was missed.
                owed = std::min(owed, kMixRate * 0.25);
                while (owed >= 1.0) {
                    const int frames = std::min(kChunk, static_cast<int>(owed));
                    render(dev, scratch.data(), frames);
                    owed -= frames;
                }
            }
        });
    }

    void shutDown() {
        for (ALuint id : sources) {
            alSourceStop(id);
            alSourcei(id, AL_BUFFER, 0);
            alDeleteSources(1, &id);
        }
        sources.clear();
        for (ALuint id : buffers) alDeleteBuffers(1, &id);
        buffers.clear();
        if (renderer.joinable()) {
            rendering = false;
            renderer.join();
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        output = AudioOutput::None;
        description = "no sound";
        ++generation;
    }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}
AudioDevice::~AudioDevice() = default;

AudioDevice& AudioDevice::instance() {
    // Never destroyed: sources and clips that go away during static destruction still find it and
    // see that their ids belong to a closed device.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

AudioDevice& AudioDevice::open() {
    AudioDevice& self = instance();
    if (self.isOpen()) return self;
    beforeFirstOpenAlCall();
    ALCdevice* dev = nullptr;
    {
        QuietAlsa quiet;
        dev = alcOpenDevice(nullptr);
    }
    // The output limiter keeps many loud sounds at once (a blast among crashes) from clipping the
    // speakers; where the library lacks it, the clips' own headroom has to do.
    const bool limiter = dev && alcIsExtensionPresent(dev, "ALC_SOFT_output_limiter");
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMonoSources, limiter ? ALC_OUTPUT_LIMITER_SOFT : 0,
                                 ALC_TRUE, 0};
    const AudioOutput kind = gDrivers == Drivers::NullOnly ? AudioOutput::Silent : AudioOutput::Device;
    if (dev && self.impl_->start(dev, attributes, kind)) {
        Log::info("sound: {}", self.description());
        return self;
    }
    Log::info("sound: no output device, playing silently");
    return openSilent();
}

AudioDevice& AudioDevice::openHeadless() {
    AudioDevice& self = instance();
    if (self.isOpen()) return self;
    if (gDrivers == Drivers::Untouched) setenv("ALSOFT_DRIVERS", "null", 1);
    beforeFirstOpenAlCall();
    if (gDrivers == Drivers::NullOnly) {
        const ALCint attributes[] = {ALC_MONO_SOURCES, kMonoSources, 0};
        if (ALCdevice* dev = alcOpenDevice(nullptr))
            if (self.impl_->start(dev, attributes, AudioOutput::Silent)) return self;
    }
    // OpenAL already chose real drivers earlier in this process: stay away from them.
    return openSilent();
}

AudioDevice& AudioDevice::openHeadlessOnFirstUse() {
    AudioDevice& self = instance();
    if (self.isOpen()) return self;
    // Chosen now, so that nothing the run does before its first sound can steer OpenAL to a card.
    if (gDrivers == Drivers::Untouched) setenv("ALSOFT_DRIVERS", "null", 1);
    self.impl_->headlessPending = true;
    return self;
}

bool AudioDevice::openPending() const { return impl_->headlessPending; }

void AudioDevice::openIfPending() {
    if (!impl_->headlessPending) return;
    impl_->headlessPending = false;
    openHeadless();
}

AudioDevice& AudioDevice::openSilent() {
    AudioDevice& self = instance();
    if (self.isOpen()) return self;
    beforeFirstOpenAlCall();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::info("sound: OpenAL has no loopback devices; sound is off");
        return self;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* dev = openLoopback && render ? openLoopback(nullptr) : nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,           ALC_FREQUENCY,   kMixRate,
                                 ALC_MONO_SOURCES,         kMonoSources,    0};
    if (!dev || !self.impl_->start(dev, attributes, AudioOutput::Silent)) {
        Log::info("sound: no silent device either; sound is off");
        return self;
    }
    self.impl_->startRenderer(render);
    return self;
}

void AudioDevice::close() {
    Impl& s = *instance().impl_;
    s.headlessPending = false;
    if (s.output != AudioOutput::None) s.shutDown();
}

AudioOutput AudioDevice::output() const { return impl_->output; }
const std::string& AudioDevice::description() const { return impl_->description; }
std::uint64_t AudioDevice::generation() const { return impl_->generation; }
float AudioDevice::masterVolume() const { return impl_->masterVolume; }

void AudioDevice::setMasterVolume(float volume) {
    if (std::isnan(volume)) return;
    impl_->masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (isOpen()) alListenerf(AL_GAIN, impl_->masterVolume);
}

unsigned AudioDevice::createSource() {
    openIfPending();
    if (!isOpen()) return 0;
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) {
        if (!impl_->warnedNoSources) {
            impl_->warnedNoSources = true;
            Log::warn("sound: the device has no free sources left; some sounds will not play");
        }
        return 0;
    }
    // Positions are ignored: a source at the listener plays centred at its own volume.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    impl_->sources.insert(id);
    return id;
}

void AudioDevice::releaseSource(unsigned id, std::uint64_t generation) {
    if (id == 0 || generation != impl_->generation || !impl_->sources.erase(id)) return;
    ALuint al = id;
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, 0);
    alDeleteSources(1, &al);
}

unsigned AudioDevice::createBuffer(std::span<const float> samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return 0;
    openIfPending();
    if (!isOpen()) return 0;
    std::vector<ALshort> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) return 0;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    impl_->buffers.insert(id);
    return id;
}

void AudioDevice::releaseBuffer(unsigned id, std::uint64_t generation) {
    if (id == 0 || generation != impl_->generation || !impl_->buffers.erase(id)) return;
    ALuint al = id;
    alDeleteBuffers(1, &al);
}

} // namespace engine
