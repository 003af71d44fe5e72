#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace game {

// The volume each sound is played at by default: the loudest AudioSource in the content folder that
// names it as its clip, or, for a vehicle's engine, the source on the vehicle's first part (1 for a
// source without a volume, and for a sound no source names, as the code that plays it uses its
// source's default).
std::map<std::string, float> defaultSoundVolumes(const std::filesystem::path& contentDir);

// --dump-sounds DIR: every sound as the game plays it at its default volume, one 16-bit WAV per
// take, named after the sound ("hit.wav", then "hit_1.wav", ... for the other takes). 0 when all were
// written, 1 when one could not be (why on stderr).
int runDumpSounds(const std::filesystem::path& dir);

} // namespace game
