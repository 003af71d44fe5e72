#pragma once

#include "engine/core/component.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// Plays one of the two looping themes on its object (an AudioSource of the music group, made here
// when the node has none): "menu", calm, and "round", quicker. It plays while the Sound option is
// on and stops when it is switched off. Under slow motion and in a pause the round theme sinks to
// a murmur and comes back as time does; the music volume itself is the player's, applied to the
// whole group.
class MusicPlayer : public engine::Component {
public:
    std::string theme = "menu";

    void start() override;
    void update() override;

    // The current loudness relative to full (1 at normal time).
    float duck() const { return duck_; }
    const engine::AudioSource* source() const { return source_; }

    // The theme's samples, made the first time they are asked for and then kept.
    static std::shared_ptr<const engine::AudioClip> clip(const std::string& theme);
    // Whether the theme's samples are made. The first ask starts making them off the main thread, so
    // a scene's first frames never wait for a minute of music; the player starts once they are in.
    static bool themeReady(const std::string& theme);
    // Waits until the theme is made (for tests and anything that must hear it at once).
    static void finishTheme(const std::string& theme);

private:
    engine::AudioSource* source_ = nullptr;
    float duck_ = 1.0f;
};

} // namespace game
