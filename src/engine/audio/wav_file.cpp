/*
 * Builds a complete WAV file in memory, a 44-byte header and then the samples as 16-bit integers,
 * and writes it out in one call. A clip can be passed in directly or looked up by name first.
 */
#include "engine/audio/wav_file.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// WAV is little-endian whatever the machine is.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// The array size admits only four-letter literals, and the closing zero is left out.
void putTag(std::vector<char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool writeWav(const AudioClip& clip, const std::filesystem::path& path) {
    const auto samples = clip.samples();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts everything after the first 8 bytes: 100 samples give 200 data bytes, so 236 here and
    // 244 bytes in all.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16); // size of the format block
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2); // bytes per second
    put16(out, 2);        // bytes per frame
    put16(out, 16);       // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    // Clamping first keeps the scaled value inside 16 bits: 2.0 becomes 32767, -1.0 becomes -32767
    // and 0.5 rounds to 16384.
    for (float s : samples)
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A failed open skips the write, so the one test below covers both failures.
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) {
        Log::error("sound: could not write \"{}\"", path.string());
        return false;
    }
    return true;
}

bool writeClipWav(std::string_view name, const std::filesystem::path& path) {
    const auto clip = AudioClip::named(name);
    return clip && writeWav(*clip, path);
}

} // namespace engine
