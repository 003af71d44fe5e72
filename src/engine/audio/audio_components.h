#pragma once

#include "engine/content/field_table.h"

namespace engine {

// The field table of "AudioSource" (registerAudioComponents in audio_source.h adds it).
ComponentTables audioComponents();

} // namespace engine
