#include "engine/ui/sprite_atlas.h"

#include "engine/core/log.h"
#include "engine/render/offscreen_canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

SpriteAtlas& SpriteAtlas::shared() {
    static SpriteAtlas atlas = [] {
        SpriteAtlas a;
        a.addPage(builtinSpriteRecipes());
        return a;
    }();
    return atlas;
}

const SpriteFrame* SpriteAtlas::find(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (const auto& [name, f] : frames_) out.push_back(name);
    return out;
}

void SpriteAtlas::add(const std::string& name, Image image, glm::vec2 nativeSize, glm::vec4 border) {
    SpriteFrame f;
    f.texels = {0, 0, image.width(), image.height()};
    f.texelsPerUnit = nativeSize.x > 0 ? static_cast<float>(image.width()) / nativeSize.x : 1.0f;
    f.page = std::move(image);
    f.size = nativeSize;
    f.border = border;
    frames_[name] = std::move(f);
}

void SpriteAtlas::addPage(const std::vector<Recipe>& recipes, float tpu) {
    if (recipes.empty()) return;
    // Shelf packing, tallest first; two clear texels around each sprite keep linear filtering from
    // bleeding a neighbour into its edge.
    constexpr int kPad = 2;
    constexpr int kPageWidth = 2048;
    std::vector<std::size_t> order(recipes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto texSize = [&](const Recipe& r) {
        return glm::ivec2(static_cast<int>(std::ceil(r.size.x * tpu)),
                          static_cast<int>(std::ceil(r.size.y * tpu)));
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return texSize(recipes[a]).y > texSize(recipes[b]).y;
    });
    std::vector<glm::ivec2> at(recipes.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const glm::ivec2 s = texSize(recipes[i]) + glm::ivec2(2 * kPad);
        if (x + s.x > kPageWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        at[i] = {x + kPad, y + kPad};
        x += s.x;
        shelf = std::max(shelf, s.y);
    }
    const int height = y + shelf;
    OffscreenCanvas canvas(kPageWidth, std::max(height, 1));
    // Drawn over clear black, the blending leaves premultiplied colour on the page; dividing by
    // alpha afterwards gives clean edges and shadows that stay dark instead of washing out.
    canvas.clear({0, 0, 0, 0});
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const glm::ivec2 s = texSize(recipes[i]);
        const PixelRect area{static_cast<float>(at[i].x), static_cast<float>(at[i].y),
                             static_cast<float>(s.x), static_cast<float>(s.y)};
        canvas.setClip(area);
        recipes[i].draw(canvas, area, tpu);
        canvas.flush();
    }
    canvas.setClip(std::nullopt);
    Image drawn = canvas.toImage();
    std::vector<std::uint8_t> px = drawn.pixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const int a = px[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(std::min(255, px[i + c] * 255 / a));
    }
    Image page(drawn.width(), drawn.height(), std::move(px));
    const float pw = static_cast<float>(page.width()), ph = static_cast<float>(page.height());
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const glm::ivec2 s = texSize(recipes[i]);
        SpriteFrame f;
        f.page = page;
        f.texels = {at[i].x, at[i].y, s.x, s.y};
        f.uv = {at[i].x / pw, at[i].y / ph, s.x / pw, s.y / ph};
        f.size = recipes[i].size;
        f.border = recipes[i].border;
        f.texelsPerUnit = tpu;
        frames_[recipes[i].name] = std::move(f);
    }
    Log::debug("ui: atlas page {}x{} with {} sprites", page.width(), page.height(), recipes.size());
}

} // namespace engine
