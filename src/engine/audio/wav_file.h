#pragma once

#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <string_view>

namespace engine {

// Writes a clip as a 16-bit mono PCM WAV file, to listen to a sound outside the game. Returns false,
// after logging why, when the file cannot be written.
bool writeWav(const AudioClip& clip, const std::filesystem::path& path);

// The same for one of the game's sounds by name (AudioClip::named); false for an unknown name.
bool writeClipWav(std::string_view name, const std::filesystem::path& path);

} // namespace engine
