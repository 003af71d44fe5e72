/*
 * Steps through the clip names in a coroutine, playing each on one shared audio source for the gap
 * in real seconds.
 */
#include "engine/app/clip_parade.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"

namespace engine {

void ClipParade::start() { startSequence(run()); }

Task ClipParade::run() {
    auto& source = object().addComponent<AudioSource>();
    for (const std::string& name : AudioClip::names()) {
        auto clip = AudioClip::named(name);
        if (!clip) continue;
        source.setClip(clip);
        source.setLoop(false);
        source.play();
        co_await waitRealSeconds(gap);
        // Cuts off a clip still sounding before the next is set.
        source.stop();
    }
}

} // namespace engine
