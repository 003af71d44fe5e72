/*
 * Checks that an atlas keeps its recipes as callbacks and draws one only when its name is first
 * looked up. The recipes count their own calls through captured references, which lets the tests
 * tell a lookup that draws from one that returns a frame already drawn. The first test also reads
 * the page's pixels back to check placement, margin and colour.
 */
#include "engine/ui/sprite_atlas.h"

#include <gtest/gtest.h>

namespace {

using engine::Canvas;
using engine::PixelRect;
using engine::SpriteAtlas;

TEST(SpriteAtlasTest, ARecipeIsDrawnOnceWhenFirstFoundWithACleanEdge) {
    SpriteAtlas atlas;
    int draws = 0;
    // A red square filling its area, half transparent in its right half.
    atlas.addPage({{"square",
                    {10, 6},
                    {},
                    [&draws](Canvas& c, const PixelRect& a, float) {
                        ++draws;
                        c.fillRect({a.x, a.y, a.w / 2, a.h}, engine::Color::rgb255(255, 0, 0));
                        c.fillRect({a.x + a.w / 2, a.y, a.w / 2, a.h}, engine::Color::rgb255(255, 0, 0, 128));
                    }}},
                  2.0f);
    EXPECT_TRUE(atlas.has("square"));
    EXPECT_FALSE(atlas.drawn("square"));
    EXPECT_EQ(draws, 0);

    const engine::SpriteFrame* f = atlas.find("square");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(atlas.drawn("square"));
    EXPECT_EQ(atlas.find("square"), f);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(f->size, glm::vec2(10, 6));
    // The page was added at scale 2, so a 10 by 6 recipe takes 20 by 12 texels while its size
    // stays unscaled.
    EXPECT_EQ(f->texels.z, 20);
    EXPECT_EQ(f->texels.w, 12);

    // The uv rectangle covers exactly the drawn texels, inside a clear margin.
    const engine::Image& page = f->page;
    const glm::ivec2 first{f->texels.x, f->texels.y};
    EXPECT_NEAR(f->uv.x * static_cast<float>(page.width()), static_cast<float>(first.x), 1e-4f);
    // uv.z is a width, not a right edge: scaled by the page width it gives the 20 texels.
    EXPECT_NEAR(f->uv.z * static_cast<float>(page.width()), 20.0f, 1e-4f);
    auto at = [&](int x, int y) {
        const auto& px = page.pixels();
        const std::size_t i = (static_cast<std::size_t>(y) * page.width() + x) * 4;
        return glm::ivec4(px[i], px[i + 1], px[i + 2], px[i + 3]);
    };
    EXPECT_EQ(at(first.x, first.y), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(at(first.x - 1, first.y), glm::ivec4(0, 0, 0, 0));
    // Half-covered texels keep their full colour (not darkened by the clear background).
    const glm::ivec4 half = at(first.x + 15, first.y + 5);
    // The sample lies 15 texels in, past the seam at 10, so it falls in the half transparent fill.
    EXPECT_EQ(glm::ivec3(half), glm::ivec3(255, 0, 0));
    EXPECT_NEAR(half.a, 128, 1);
}

TEST(SpriteAtlasTest, ReplacingAnUndrawnRecipeDrawsOnlyTheNewOne) {
    SpriteAtlas atlas;
    int oldDraws = 0, newDraws = 0;
    auto recipe = [](int& count) {
        return SpriteAtlas::Recipe{
            "icon", {4, 4}, {}, [&count](Canvas&, const PixelRect&, float) { ++count; }};
    };
    atlas.addPage({recipe(oldDraws)});
    // Same name, added before any lookup, so the first callback must never run.
    atlas.addPage({recipe(newDraws)});
    ASSERT_NE(atlas.find("icon"), nullptr);
    EXPECT_EQ(oldDraws, 0);
    EXPECT_EQ(newDraws, 1);
    EXPECT_EQ(atlas.find("missing"), nullptr);
    EXPECT_FALSE(atlas.drawn("missing"));
}

} // namespace
