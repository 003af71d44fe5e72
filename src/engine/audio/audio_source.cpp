/*
 * Plays clips through one OpenAL source per AudioSource, requested from the AudioDevice on first
 * playback. play() and playOneShot() meet in beginPlayback(), which acquires the source, draws a
 * take, attaches its buffer and starts it. Setters store their value and touch OpenAL only while
 * live() holds, so settings made earlier take effect at the next play.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/core/scene_object.h"

#include <AL/al.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Indexed by the numeric value of Group, so a group beyond 0 and 1 needs a longer array.
float g_groupVolume[2] = {1.0f, 1.0f};
// Every source alive, so a change of a group's volume reaches sounds that are playing.
std::vector<AudioSource*>& liveSources() {
    static std::vector<AudioSource*> sources;
    return sources;
}
} // namespace

AudioSource::AudioSource() { liveSources().push_back(this); }

AudioSource::~AudioSource() {
    release();
    auto& all = liveSources();
    // A pointer left behind would be dereferenced by the next setGroupVolume().
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioSource::setGroup(Group group) {
    group_ = group;
    applyGain();
}

void AudioSource::setGroupVolume(Group group, float volume) {
    if (std::isnan(volume)) return;
    g_groupVolume[static_cast<int>(group)] = std::clamp(volume, 0.0f, 1.0f);
    for (const AudioSource* s : liveSources())
        if (s->group_ == group) s->applyGain();
}

float AudioSource::groupVolume(Group group) { return g_groupVolume[static_cast<int>(group)]; }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // A buffer cannot be swapped under a playing source, and a new clip should not start halfway.
    if (live()) {
        alSourceStop(source_);
        // Detach before dropping the clip: OpenAL refuses to delete a buffer that a source still
        // holds.
        alSourcei(source_, AL_BUFFER, 0);
        attached_.reset();
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyGain();
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::max(pitch, 0.0f);
    if (live()) alSourcef(source_, AL_PITCH, pitch_ * variationPitch_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    // A one-shot in progress keeps playing once; the stored flag applies from the next play().
    if (live() && !oneShot_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyGain();
}

void AudioSource::play() {
    if (clip_) beginPlayback(clip_, false, 1.0f);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (clip) beginPlayback(clip, true, std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f));
}

void AudioSource::beginPlayback(const std::shared_ptr<const AudioClip>& clip, bool oneShot,
                                float volumeScale) {
    if (!acquire()) return;
    // Without a device (every headless round) this is never reached, so no take is drawn.
    const auto variation = clip->nextVariation();
    const unsigned buffer = clip->variant(variation.variant).deviceBuffer();
    // Tested before the source is touched, so a clip that gets no buffer leaves the current sound
    // playing.
    if (buffer == 0) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    attached_ = clip; // owns its takes, so the take's buffer outlives the playing too
    oneShot_ = oneShot;
    shotScale_ = volumeScale;
    alSourcei(source_, AL_LOOPING, !oneShot && loop_ ? AL_TRUE : AL_FALSE);
    variationGain_ = variation.gain;
    variationPitch_ = variation.pitch;
    alSourcef(source_, AL_PITCH, pitch_ * variationPitch_);
    applyGain();
    alSourcePlay(source_);
}

void AudioSource::stop() {
    if (live()) alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
    if (!live()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

unsigned AudioSource::deviceSource() const { return live() ? source_ : 0; }

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { release(); }

// Opening the first device moves the generation from 1 to 2 and closing it to 3, so an id obtained
// at 2 is dead from then on.
bool AudioSource::live() const { return source_ != 0 && generation_ == AudioDevice::instance().generation(); }

bool AudioSource::acquire() {
    if (live()) return true;
    AudioDevice& device = AudioDevice::instance();
    // Whatever id we held belonged to a device that has closed since.
    attached_.reset();
    source_ = device.createSource();
    // Read after createSource(), which may open a pending device and so raise the generation; an
    // earlier reading would make the new id look dead at once.
    generation_ = device.generation();
    return source_ != 0;
}

// Can run twice, from onDestroy() and then the destructor, since releaseSource() ignores id 0.
void AudioSource::release() {
    AudioDevice::instance().releaseSource(source_, generation_);
    source_ = 0;
    attached_.reset();
}

// Muting only zeroes the gain, so the sound keeps advancing. Otherwise the factors multiply:
// volume 0.5, one-shot scale 0.8, variation 1 and group 0.5 give 0.2.
void AudioSource::applyGain() const {
    if (live())
        alSourcef(source_, AL_GAIN,
                  mute_ ? 0.0f
                        : volume_ * (oneShot_ ? shotScale_ : 1.0f) * variationGain_ * groupVolume(group_));
}

} // namespace engine
