/*
 * Builds the field table that lets content configure an AudioSource, and registers it once per
 * process. A clip name is resolved while its field is read; the result is a setter holding the
 * clip, which is applied to a source afterwards.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace engine {

ComponentTables audioComponents() {
    auto t = fieldsOf<AudioSource>("AudioSource", "Plays one of the game's sounds from the node.");
    t->custom("clip", "sound name", "none", "",
              [](const FieldReader& f) -> Fields<AudioSource>::Apply {
                  std::shared_ptr<const AudioClip> clip;
                  // A null clip still yields a setter, one that passes null and so leaves the
                  // source without a clip.
                  if (f.has("clip") && !f.json()["clip"].is_null()) {
                      const std::string name = f.string("clip");
                      const auto& known = AudioClip::names();
                      // Checked here because named() only logs an unknown name and returns null,
                      // while fail() ties the error to the field.
                      if (std::find(known.begin(), known.end(), name) == known.end())
                          f.fail("clip", fmt::format("there is no sound named \"{}\" (known: {})", name,
                                                     fmt::join(known, ", ")));
                      clip = AudioClip::named(name);
                  }
                  // Captured by value, so the setter keeps the clip alive and sources it is
                  // applied to share one set of samples.
                  return [clip](AudioSource& s, BuildContext*) { s.setClip(clip); };
              })
        .number("volume", &AudioSource::setVolume, 1.0f, Range::from(0, 1).named("volume"))
        .number("pitch", &AudioSource::setPitch, 1.0f, Range::above(0, 100).named("pitch"))
        .note("1 plays as recorded")
        .boolean("loop", &AudioSource::setLoop, false)
        .boolean("playOnAwake", &AudioSource::setPlayOnAwake, false)
        .boolean("mute", &AudioSource::setMute, false);
    return {t};
}

void registerAudioComponents() {
    // Once a process: every app would register the same tables again.
    static const bool registered = (registerTables(audioComponents()), true);
    (void)registered;
}

} // namespace engine
