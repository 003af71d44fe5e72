#include "engine/render/offscreen_canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/label.h"
#include "engine/ui/text_cache.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Pixels inside a rectangle that differ clearly from the background.
int inkedPixels(Canvas& canvas, const PixelRect& r) {
    const auto px = canvas.readPixels();
    const int w = canvas.width();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * 4] > 128) ++n;
    return n;
}

} // namespace

struct Labels : uitest::UiFixture {
    Label& label(const std::string& text, glm::vec2 size = {600, 60}) {
        auto& l = widget<Label>(text, Anchor::Center, size);
        l.setText(text);
        l.setFontSize(32);
        return l;
    }
};

// The faces are found through fontconfig, and CJK comes from a face that has it, not as boxes.
TEST_F(Labels, CyrillicAndCjkLabelsDrawTheirGlyphs) {
    ASSERT_TRUE(FontLibrary::shared().ready());
    EXPECT_TRUE(FontLibrary::shared().provides(FontLibrary::Face::Latin, U'Ж'));
    EXPECT_TRUE(FontLibrary::shared().provides(FontLibrary::Face::Cjk, U'剩'));

    for (const char* text : {"Счёт: 12 345", "剩余机会", "播放广告 · 获得金币", "Größter Schaden"}) {
        SCOPED_TRACE(text);
        OffscreenCanvas canvas(1280, 720);
        canvas.clear({0, 0, 0, 1});
        Label& l = label(text);
        ui.draw(canvas);
        const int ink = inkedPixels(canvas, l.screenRect());
        EXPECT_GT(ink, 300);
        EXPECT_EQ(inkedPixels(canvas, {0, 0, 1280, 200}), 0); // nothing outside the label
        EXPECT_EQ(l.drawnPixelSize(), 32);
        l.object().destroy();
        scene.endFrame();
    }
    // A mixed string is one image with both faces' glyphs in it.
    const TextImage* mixed = TextCache::shared().render("Score 剩余", 32, false);
    const TextImage* latin = TextCache::shared().render("Score ", 32, false);
    ASSERT_TRUE(mixed && latin);
    EXPECT_GT(mixed->width, latin->width + 50);
}

TEST_F(Labels, LongTextShrinksIntoItsBoxAndWrapsAtSpacesOrBetweenCjk) {
    OffscreenCanvas canvas(1280, 720);
    Label& shrink = label("Münzen verdoppeln und weiterspielen", {150, 40});
    Label& wrap = label("one two three four five six", {160, 200});
    wrap.setWrap(true);
    wrap.setShrinkToFit(false);
    Label& cjk = label("播放广告获得金币剩余机会", {140, 200});
    cjk.setWrap(true);
    ui.draw(canvas);
    EXPECT_LT(shrink.drawnPixelSize(), 32);
    EXPECT_LE(TextCache::shared().measure(shrink.text(), shrink.drawnPixelSize(), false), 150);
    EXPECT_GT(wrap.drawnLines().size(), 1u);
    for (const auto& line : wrap.drawnLines()) {
        EXPECT_LE(TextCache::shared().measure(line, 32, false), 160) << line;
        EXPECT_NE(line.front(), ' ');
    }
    EXPECT_GT(cjk.drawnLines().size(), 1u);
    std::string joined;
    for (const auto& line : cjk.drawnLines()) joined += line;
    EXPECT_EQ(joined, cjk.text()); // broken between characters, nothing lost
}

TEST(Utf8, MalformedBytesReadAsReplacementAndAdvance) {
    const std::string s = "a\xC3\xA9\xE5\x89\xA9\xFF\xE5";
    std::size_t i = 0;
    EXPECT_EQ(nextCodepoint(s, i), U'a');
    EXPECT_EQ(nextCodepoint(s, i), U'é');
    EXPECT_EQ(nextCodepoint(s, i), U'剩');
    EXPECT_EQ(nextCodepoint(s, i), U'\uFFFD');
    EXPECT_EQ(nextCodepoint(s, i), U'\uFFFD'); // cut off at the end
    EXPECT_EQ(i, s.size());
}

TEST_F(Labels, ALabelWithoutASizeTakesItsTextsAndHangsOnItsPivot) {
    OffscreenCanvas canvas(1280, 720);
    canvas.clear({0, 0, 0, 1});
    auto& l = widget<Label>("Auto", Anchor::Left, {0, 0}, {100, 0});
    l.setText("Счёт 12");
    l.setPivot({0, 0.5f});
    ui.draw(canvas);
    EXPECT_EQ(inkedPixels(canvas, {0, 300, 99, 120}), 0);
    EXPECT_GT(inkedPixels(canvas, {100, 340, 200, 40}), 200);
    EXPECT_EQ(l.drawnPixelSize(), 28); // nothing to shrink into
}

// A wrapped label that shrinks takes the largest size at which it fits, also when fitting it on
// fewer lines frees room: a shrink worked out on two lines' height alone leaves it far too small.
TEST_F(Labels, AShrinkingWrappedLabelTakesTheLargestSizeThatFits) {
    TextCache& cache = TextCache::shared();
    const std::string text = "Recompensa: Patio de demolición";
    auto fitsAt = [&](int px, float w, float h) {
        const auto lines = cache.wrap(text, px, false, static_cast<int>(w));
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, cache.measure(l, px, false));
        return widest <= w + 0.5f && cache.lineSkip(px, false) * static_cast<int>(lines.size()) <= h + 0.5f;
    };
    const int oneLine = cache.measure(text, 32, false);
    // Just too narrow for one line at 32 px, and as high as one line; then roomier boxes.
    const glm::vec2 boxes[] = {{oneLine - 8.0f, static_cast<float>(cache.lineSkip(32, false))},
                               {oneLine * 0.6f, 60.0f},
                               {oneLine * 0.5f, 200.0f}};
    for (const glm::vec2 box : boxes) {
        SCOPED_TRACE(std::to_string(box.x) + " x " + std::to_string(box.y));
        OffscreenCanvas canvas(1280, 720);
        Label& l = label(text, box);
        l.setWrap(true);
        ui.draw(canvas);
        const int px = l.drawnPixelSize();
        EXPECT_TRUE(fitsAt(px, box.x, box.y)) << px;
        if (px < 32) {
            EXPECT_FALSE(fitsAt(px + 1, box.x, box.y)) << "it would fit at " << px + 1;
        }
        l.object().destroy();
        scene.endFrame();
    }
}
