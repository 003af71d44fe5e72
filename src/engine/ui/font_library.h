#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace engine {

// The faces text is drawn with, found through fontconfig: DejaVu Sans (regular and bold) for Latin
// and Cyrillic, and a face that covers the CJK ideographs (WenQuanYi Micro Hei on our machines) for
// what DejaVu lacks. SDL_ttf has no fallback of its own, so the text renderer splits strings into
// runs by which face provides each character.
class FontLibrary {
public:
    enum class Face { Latin, Cjk };

    struct FaceFile {
        std::string path;
        long index = 0;
        std::string family;
    };

    // The shared library; opens SDL_ttf on first use. Never null, but faces may be missing (logged).
    static FontLibrary& shared();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool ready() const { return ready_; }
    const std::optional<FaceFile>& file(Face face, bool bold) const;

    // A font at a pixel size, opened on first use and kept; nullptr when the face cannot be opened.
    // `outline` > 0 gives the stroked variant SDL_ttf draws outlines with.
    _TTF_Font* font(Face face, bool bold, int pixelSize, int outline = 0);
    // Whether the face has a glyph for the code point.
    bool provides(Face face, char32_t codepoint);

private:
    FontLibrary();
    static std::optional<FaceFile> match(const std::string& pattern, char32_t mustCover,
                                         const std::string& family);

    bool ready_ = false;
    std::optional<FaceFile> latin_, latinBold_, cjk_;
    std::map<std::tuple<int, bool, int, int>, _TTF_Font*> open_;
};

} // namespace engine
