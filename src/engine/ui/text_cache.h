#pragma once

#include "engine/render/image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One line of text as white pixels (tinted when drawn), with its stroked outline when asked for.
struct TextImage {
    Image fill;
    Image outline; // empty without an outline; the fill sits `outlinePx` in from its corner
    int outlinePx = 0;
    int width = 0; // of the fill
    int height = 0;
};

// Renders lines of UTF-8 text with the faces of FontLibrary and keeps the results, keyed by text,
// pixel size, weight and outline, so a label that does not change costs nothing per frame. Each
// line is split into runs of one face: DejaVu for what it has, the CJK face for the rest.
class TextCache {
public:
    static TextCache& shared();

    // Nullptr for empty text or when no font can be opened.
    const TextImage* render(std::string_view line, int pixelSize, bool bold, int outlinePx = 0);
    // Width in pixels of one line (no outline).
    int measure(std::string_view line, int pixelSize, bool bold);
    // Distance between baselines of consecutive lines.
    int lineSkip(int pixelSize, bool bold);

    // Splits text into lines: at '\n', and where a line would be wider than maxWidth (at spaces,
    // or between any two CJK characters, which need none). maxWidth <= 0: only at '\n'.
    std::vector<std::string> wrap(std::string_view text, int pixelSize, bool bold, int maxWidth);

    std::size_t cachedCount() const { return images_.size(); }
    void clear();

private:
    struct Run {
        int face;
        std::string text;
    };
    std::vector<Run> splitRuns(std::string_view line);
    bool latinProvides(char32_t cp);

    struct Entry {
        TextImage image;
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Entry> images_;
    std::unordered_map<std::string, int> widths_;
    std::unordered_map<char32_t, bool> latinCoverage_;
    std::uint64_t clock_ = 0;
};

// Decodes UTF-8 one code point at a time; malformed bytes read as U+FFFD and advance by one.
char32_t nextCodepoint(std::string_view text, std::size_t& i);
bool isCjk(char32_t cp);

} // namespace engine
