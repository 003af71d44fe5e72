/*
 * Turns lines of UTF-8 text into white images whose alpha channel holds the glyph coverage, and
 * breaks long text into lines that fit a width. A line is cut into runs by the font face that has
 * its characters; measuring adds up the run widths, while rendering draws the runs side by side
 * into one buffer. Wrapping rests on measuring, and both measured widths and images are kept in
 * maps keyed by size, weight and text. A rendered image belongs to the cache, so its pointer holds
 * until that entry is evicted or the cache is cleared.
 */
#include "engine/ui/text_cache.h"

#include "engine/ui/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

namespace {

// Reaching this many images evicts a quarter of them; the width map is allowed four times as many
// entries, 3200, before it is emptied.
constexpr std::size_t kMaxImages = 800;

// Copies the coverage of a white SDL_ttf surface into an RGBA buffer at (ox, oy), keeping the
// larger coverage where runs touch.
void blitCoverage(SDL_Surface* src, std::vector<std::uint8_t>& dst, int dstW, int dstH, int ox, int oy) {
    // RGBA32 lays the bytes out as R, G, B, A on any byte order, so coverage is at offset 3 of a
    // pixel. If the conversion fails, dst stays as it was.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dstH) continue;
        for (int x = 0; x < s->w; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dstW) continue;
            // Rows are stepped by pitch, since a surface row may be longer than w * 4 bytes.
            const std::uint8_t a = px[y * s->pitch + x * 4 + 3];
            std::uint8_t& d = dst[(static_cast<std::size_t>(dy) * dstW + dx) * 4 + 3];
            d = std::max(d, a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

// White with zero alpha. blitCoverage writes nothing but alpha, so the white has to be in the
// buffer beforehand.
std::vector<std::uint8_t> whiteBuffer(int w, int h) {
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 3; i < buf.size(); i += 4) buf[i] = 0;
    return buf;
}

} // namespace

// Needs i < s.size(), as the first byte is read unchecked. "获" is E8 8E B7: 8 << 12, 0x0E << 6 and
// 0x37 combine to U+83B7, and i moves on by 3.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
    };
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
        // Two bytes that encode a value below 0x80 are overlong: C0 80 gives U+FFFD and consumes
        // one byte.
        len = cp >= 0x80 ? 2 : 1;
        if (len == 1) cp = 0xFFFD;
    } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
        len = 3;
    } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
        len = 4;
    }
    i += len;
    return cp;
}

// The ranges take in kana, Hangul syllables and full-width forms as well as ideographs, so wrap
// may also break beside full-width punctuation.
bool isCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

TextCache& TextCache::shared() {
    static TextCache cache;
    return cache;
}

// Invalidates the pointers render has returned. Font coverage and the use clock are kept, as
// neither depends on the cached results.
void TextCache::clear() {
    images_.clear();
    widths_.clear();
}

// Remembers both answers, so the font library is asked once per code point.
bool TextCache::latinProvides(char32_t cp) {
    if (auto it = latinCoverage_.find(cp); it != latinCoverage_.end()) return it->second;
    const bool has = FontLibrary::shared().provides(FontLibrary::Face::Latin, cp);
    latinCoverage_[cp] = has;
    return has;
}

// The face numbers are cast to FontLibrary::Face by measure and render, so 0 and 1 must keep
// matching the enum: 0 is Latin, 1 the fallback face. A U+0020 that Latin has joins the run before
// it, and at the start of a line opens a Latin run.
std::vector<TextCache::Run> TextCache::splitRuns(std::string_view line) {
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = i;
        const char32_t cp = nextCodepoint(line, i);
        // Spaces and marks DejaVu has stay in the run they are in, so "获得 金币" is one run.
        int face = 0;
        if (!latinProvides(cp))
            face = 1;
        else if (cp == U' ' && !runs.empty())
            face = runs.back().face;
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        // Copies the original bytes, not the decoded value, so joining the runs gives the line
        // back unchanged.
        runs.back().text.append(line.substr(start, i - start));
    }
    return runs;
}

// Asks the Latin face whatever the text contains, so spacing does not change with the script.
// Without a font the pixel size stands in.
int TextCache::lineSkip(int pixelSize, bool bold) {
    TTF_Font* f = FontLibrary::shared().font(FontLibrary::Face::Latin, bold, pixelSize);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

// A run whose font is missing or whose sizing fails adds nothing to the total. The key for "Gold"
// at 28 bold is "28b|Gold".
int TextCache::measure(std::string_view line, int pixelSize, bool bold) {
    if (line.empty() || pixelSize <= 0) return 0;
    std::string key = std::to_string(pixelSize) + (bold ? "b|" : "r|");
    key.append(line);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    int total = 0;
    for (const Run& r : splitRuns(line)) {
        TTF_Font* f = FontLibrary::shared().font(static_cast<FontLibrary::Face>(r.face), bold, pixelSize);
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
    }
    // Emptied as a whole, as widths carry no record of use and callers get copies.
    if (widths_.size() > kMaxImages * 4) widths_.clear();
    widths_[key] = total;
    return total;
}

// The outline width is part of the key, so one text with two outlines takes two entries. A line
// that yields no piece is not cached, and the next call tries it again.
const TextImage* TextCache::render(std::string_view line, int pixelSize, bool bold, int outlinePx) {
    if (line.empty() || pixelSize <= 0) return nullptr;
    outlinePx = std::max(outlinePx, 0);
    std::string key = std::to_string(pixelSize) + '|' + std::to_string(outlinePx) + (bold ? "b|" : "r|");
    key.append(line);
    // Advances on hits and misses alike, so no two entries share a lastUse and eviction has a
    // strict order.
    ++clock_;
    if (auto it = images_.find(key); it != images_.end()) {
        it->second.lastUse = clock_;
        return &it->second.image;
    }
    FontLibrary& lib = FontLibrary::shared();
    struct Piece {
        SDL_Surface* fill = nullptr;
        SDL_Surface* stroke = nullptr;
        int x = 0, y = 0;
    };
    std::vector<Piece> pieces;
    // Runs of different faces share a baseline: each is lowered by the difference of ascents.
    int ascent = 0;
    // The largest ascent must be known before a piece is placed. With ascents 26 and 30 the first
    // run gets y = 4 and the second y = 0.
    const auto runs = splitRuns(line);
    for (const Run& r : runs)
        if (TTF_Font* f = lib.font(static_cast<FontLibrary::Face>(r.face), bold, pixelSize))
            ascent = std::max(ascent, TTF_FontAscent(f));
    int x = 0, height = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const Run& r : runs) {
        const auto face = static_cast<FontLibrary::Face>(r.face);
        TTF_Font* f = lib.font(face, bold, pixelSize);
        if (!f) continue;
        Piece p;
        p.fill = TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
        if (!p.fill) continue;
        if (outlinePx > 0)
            if (TTF_Font* o = lib.font(face, bold, pixelSize, outlinePx))
                p.stroke = TTF_RenderUTF8_Blended(o, r.text.c_str(), white);
        p.x = x;
        p.y = ascent - TTF_FontAscent(f);
        x += p.fill->w;
        height = std::max(height, p.y + p.fill->h);
        pieces.push_back(p);
    }
    if (pieces.empty()) return nullptr;
    TextImage img;
    img.width = x;
    img.height = height;
    img.outlinePx = outlinePx;
    // The stroke buffer has room for the outline on both sides: a 100 by 30 fill with an outline
    // of 2 needs 104 by 34.
    const int fw = x + 2 * outlinePx, fh = height + 2 * outlinePx;
    auto fill = whiteBuffer(img.width, img.height);
    std::vector<std::uint8_t> stroke;
    if (outlinePx > 0) stroke = whiteBuffer(fw, fh);
    for (Piece& p : pieces) {
        blitCoverage(p.fill, fill, img.width, img.height, p.x, p.y);
        // SDL_ttf's stroked glyphs are the plain glyph grown by the outline on every side.
        if (p.stroke) blitCoverage(p.stroke, stroke, fw, fh, p.x, p.y);
        // SDL_ttf hands over ownership of the surfaces it renders, so they are freed once their
        // coverage is copied.
        SDL_FreeSurface(p.fill);
        if (p.stroke) SDL_FreeSurface(p.stroke);
    }
    img.fill = Image(img.width, img.height, std::move(fill));
    if (outlinePx > 0) img.outline = Image(fw, fh, std::move(stroke));

    if (images_.size() >= kMaxImages) {
        // Drop the least recently used quarter; labels still on screen are drawn again next frame.
        std::vector<std::pair<std::uint64_t, std::string>> ages;
        // The keys are copied because the map is changed while the list is walked. At 800 images
        // the 200 oldest go, and pointers to them end here; the new line then makes 601.
        ages.reserve(images_.size());
        for (const auto& [k, e] : images_) ages.emplace_back(e.lastUse, k);
        std::sort(ages.begin(), ages.end());
        for (std::size_t i = 0; i < ages.size() / 4; ++i) images_.erase(ages[i].second);
    }
    auto& entry = images_[key];
    entry.image = std::move(img);
    entry.lastUse = clock_;
    return &entry.image;
}

// Fills lines greedily, one code point at a time. Empty text gives one empty line, and a trailing
// '\n' adds an empty last line. A paragraph that fits is returned untouched, trailing spaces
// included.
std::vector<std::string> TextCache::wrap(std::string_view text, int pixelSize, bool bold, int maxWidth) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view para =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (maxWidth <= 0 || measure(para, pixelSize, bold) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Break points: after a space, or before/after any CJK character.
            std::string current;
            std::size_t i = 0;
            std::size_t lastBreak = std::string::npos; // index into current
            while (i < para.size()) {
                const std::size_t start = i;
                const char32_t cp = nextCodepoint(para, i);
                const std::string_view piece = para.substr(start, i - start);
                if (isCjk(cp) && !current.empty()) lastBreak = current.size();
                std::string candidate = current;
                candidate.append(piece);
                // A space never forces a break; it may hang past the edge and is trimmed later.
                // The test for an empty current lets a character wider than maxWidth have its own
                // line, so the loop always advances.
                if (!current.empty() && cp != U' ' && measure(candidate, pixelSize, bold) > maxWidth) {
                    // If "Get go" is too wide, current is "Get g" and lastBreak is 4: "Get" is
                    // pushed, and the new line starts as "go".
                    if (lastBreak != std::string::npos && lastBreak > 0) {
                        std::string head = current.substr(0, lastBreak);
                        while (!head.empty() && head.back() == ' ') head.pop_back();
                        lines.push_back(head);
                        current = current.substr(lastBreak);
                        while (!current.empty() && current.front() == ' ') current.erase(0, 1);
                    } else {
                        // Without a break point the word is split before the current character.
                        lines.push_back(current);
                        current.clear();
                    }
                    // The index referred to the old current and would point to the wrong place in
                    // the new one.
                    lastBreak = std::string::npos;
                    candidate = current;
                    candidate.append(piece);
                }
                current = std::move(candidate);
                if (cp == U' ' || isCjk(cp)) lastBreak = current.size();
            }
            while (!current.empty() && current.back() == ' ') current.pop_back();
            lines.push_back(current);
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

} // namespace engine
