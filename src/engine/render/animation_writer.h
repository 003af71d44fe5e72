#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class AnimationFormat { Gif, WebP };

// The format a file name asks for: ".gif" or ".webp", in any case; nothing for another name.
std::optional<AnimationFormat> animationFormatFor(const std::string& path);

// Writes an animated picture frame by frame, through the system's giflib or libwebp, so a long clip
// never has to be held in memory whole. Frames are 8-bit RGBA, rows top to bottom, all of the size
// given at the start. Every frame loops forever.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // Opens `path` for writing; nothing (and a message) when it cannot be opened or the size is not
    // one an animated picture can have.
    static std::unique_ptr<AnimationWriter> open(const std::string& path, AnimationFormat format, int width,
                                                 int height, std::string& error);

    // `milliseconds`: how long the frame shows (at least 10).
    virtual bool addFrame(const std::uint8_t* rgba, int milliseconds) = 0;
    // Completes the file. False (and a message) when anything failed to be written.
    virtual bool finish(std::string& error) = 0;

    static constexpr int kMaxSide = 4096;
};

} // namespace engine
