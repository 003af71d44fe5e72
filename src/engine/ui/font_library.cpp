#include "engine/ui/font_library.h"

#include "engine/core/log.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool containsNoCase(std::string haystack, std::string needle) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(std::move(haystack)).find(lower(std::move(needle))) != std::string::npos;
}

} // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

// fontconfig always answers with something; the answer is only taken when it covers the
// character the face is for (and, when a family is named, is that family), so a machine without
// the font gets a clear warning instead of boxes.
std::optional<FontLibrary::FaceFile> FontLibrary::match(const std::string& pattern, char32_t mustCover,
                                                        const std::string& family) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!p) return std::nullopt;
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m) return std::nullopt;
    std::optional<FaceFile> out;
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0;
    FcCharSet* cs = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        FcPatternGetString(m, FC_FAMILY, 0, &fam);
        const bool covers = FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                            FcCharSetHasChar(cs, static_cast<FcChar32>(mustCover));
        const std::string famName = fam ? reinterpret_cast<const char*>(fam) : "";
        if (covers && (family.empty() || containsNoCase(famName, family)))
            out = FaceFile{reinterpret_cast<const char*>(file), index, famName};
    }
    FcPatternDestroy(m);
    return out;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::error("text: cannot start SDL_ttf: {}", TTF_GetError());
        return;
    }
    if (!FcInit()) {
        Log::error("text: cannot start fontconfig");
        return;
    }
    constexpr char32_t kCyrillic = U'Ж';
    constexpr char32_t kIdeograph = U'剩';
    latin_ = match("DejaVu Sans", kCyrillic, "DejaVu Sans");
    if (!latin_) latin_ = match("sans-serif", kCyrillic, "");
    latinBold_ = match("DejaVu Sans:bold", kCyrillic, "DejaVu Sans");
    if (!latinBold_) latinBold_ = match("sans-serif:bold", kCyrillic, "");
    if (!latinBold_) latinBold_ = latin_;
    cjk_ = match("WenQuanYi Micro Hei", kIdeograph, "WenQuanYi");
    if (!cjk_) cjk_ = match("sans-serif:lang=zh-cn", kIdeograph, "");
    if (!latin_) {
        Log::error("text: fontconfig finds no sans-serif face with Cyrillic (install fonts-dejavu-core)");
        latin_ = cjk_;
        latinBold_ = cjk_;
    }
    if (!cjk_)
        Log::warn("text: fontconfig finds no CJK face (install fonts-wqy-microhei); CJK shows as boxes");
    ready_ = latin_.has_value();
    if (ready_)
        Log::debug("text: faces {} / {} / {}", latin_->path, latinBold_->path, cjk_ ? cjk_->path : "none");
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : open_)
        if (f) TTF_CloseFont(f);
    open_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

const std::optional<FontLibrary::FaceFile>& FontLibrary::file(Face face, bool bold) const {
    if (face == Face::Cjk && cjk_) return cjk_;
    return bold ? latinBold_ : latin_;
}

TTF_Font* FontLibrary::font(Face face, bool bold, int pixelSize, int outline) {
    if (!ready_ || pixelSize <= 0) return nullptr;
    if (face == Face::Cjk && !cjk_) face = Face::Latin;
    const auto key = std::make_tuple(static_cast<int>(face), bold, pixelSize, outline);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const auto& f = file(face, bold);
    TTF_Font* font = f ? TTF_OpenFontIndex(f->path.c_str(), pixelSize, f->index) : nullptr;
    if (!font) {
        Log::warn("text: cannot open {} at {} px: {}", f ? f->path : "(no face)", pixelSize, TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(font, 1);
        // The CJK face has no bold cut; SDL_ttf emboldens it.
        if (bold && face == Face::Cjk) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    open_[key] = font;
    return font;
}

bool FontLibrary::provides(Face face, char32_t cp) {
    TTF_Font* f = font(face, false, 16);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
}

} // namespace engine

// g++ names the address sanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define CRASHDOLL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRASHDOLL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(CRASHDOLL_ADDRESS_SANITIZER)
// fontconfig 2.14 loses a few hundred bytes while it parses its XML configuration, once per
// process, whatever the caller does; the leak checker is told so that it keeps guarding our code.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // fontconfig parses its configuration once and keeps a few bytes for good; the system's D-Bus
    // library does the same when SDL opens a window. Neither is ours to fix.
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
