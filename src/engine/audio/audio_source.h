#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <cstdint>
#include <memory>

namespace engine {

// Plays clips on one OpenAL source of its own, taken the first time it plays and given back when
// the component is destroyed. Where the object stands does not matter: the game is seen side-on, so
// every sound is heard centred at its own volume. Without a sound device everything here does
// nothing, and the settings still read back as set.
class AudioSource : public Component {
public:
    // Which of the player's volumes a source follows, on top of the device's master volume.
    enum class Group { Effects, Music };

    AudioSource();
    ~AudioSource() override;

    Group group() const { return group_; }
    void setGroup(Group group);
    // 0..1 for every source of the group, playing ones included.
    static void setGroupVolume(Group group, float volume);
    static float groupVolume(Group group);

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Stops whatever is playing.
    void setClip(std::shared_ptr<const AudioClip> clip);

    float volume() const { return volume_; }
    void setVolume(float volume); // 0..1
    // Playback speed and pitch together: 1 is as recorded, 0.75 the slow-motion voice, 5 an engine
    // at full revs. Takes effect at once, also on a sound that is playing.
    float pitch() const { return pitch_; }
    void setPitch(float pitch); // >= 0
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute); // keeps playing, unheard
    // Plays the clip whenever the component becomes enabled on an active object.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Plays the clip from the start (restarting it if it was playing); loops if loop() is set.
    void play();
    // Plays `clip` once at volume() × volumeScale, cutting off whatever this source was playing;
    // clip() is left as it was.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void stop();
    bool isPlaying() const;

    // The OpenAL source id, 0 until the first play or without a device (tests and diagnostics).
    unsigned deviceSource() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool live() const;
    bool acquire();
    void release();
    void beginPlayback(const std::shared_ptr<const AudioClip>& clip, bool oneShot, float volumeScale);
    void applyGain() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    Group group_ = Group::Effects;

    unsigned source_ = 0;
    std::uint64_t generation_ = 0;
    // The clip attached to the OpenAL source: held so its buffer outlives the playing.
    std::shared_ptr<const AudioClip> attached_;
    bool oneShot_ = false;
    float shotScale_ = 1.0f;
    float variationGain_ = 1.0f; // this play's own level and pitch change (AudioClip::nextVariation)
    float variationPitch_ = 1.0f;
};

// Content type "AudioSource": fields clip (a sound's name), volume, pitch, loop, playOnAwake, mute.
void registerAudioComponents();

} // namespace engine
