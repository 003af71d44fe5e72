/*
 * Keeps named sprites in a map and draws recipe pictures on demand. addPage() stores only a
 * recipe's measurements and its draw function; the first find() runs that function on an offscreen
 * canvas, turns the result into the frame's page and clears the function, which is also how
 * drawn() tells the two states apart. add() skips all this by storing a finished image with no
 * function.
 */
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

namespace {

// Two clear texels around each picture keep linear filtering from pulling anything but
// transparency into its edge.
constexpr int kPad = 2;

// Rounds up so a fractional size never loses its last partial texel.
glm::ivec2 texelSize(glm::vec2 size, float tpu) {
    return {static_cast<int>(std::ceil(size.x * tpu)), static_cast<int>(std::ceil(size.y * tpu))};
}

} // namespace

const SpriteFrame* SpriteAtlas::find(std::string_view name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) return nullptr;
    Entry& e = it->second;
    if (e.draw) {
        SpriteFrame& f = e.frame;
        const glm::ivec2 s = texelSize(f.size, f.texelsPerUnit);
        // The padding goes on both sides: a 50-unit sprite at 2 texels per unit takes 100 texels
        // on a 104-texel canvas.
        OffscreenCanvas canvas(s.x + 2 * kPad, s.y + 2 * kPad);
        // Drawn over clear black, the blending leaves premultiplied colour; dividing by alpha
        // afterwards gives clean edges and shadows that stay dark instead of washing out.
        canvas.clear({0, 0, 0, 0});
        const PixelRect area{static_cast<float>(kPad), static_cast<float>(kPad), static_cast<float>(s.x),
                             static_cast<float>(s.y)};
        canvas.setClip(area);
        auto draw = std::move(e.draw);
        e.draw = nullptr;
        draw(canvas, area, f.texelsPerUnit);
        canvas.flush();
        Image drawn = canvas.toImage();
        std::vector<std::uint8_t> px = drawn.pixels();
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            const int a = px[i + 3];
            // Alpha 0 would divide by zero, and 255 needs no change. In between, a channel of 64
            // at alpha 128 becomes 64 * 255 / 128 = 127.
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c)
                px[i + c] = static_cast<std::uint8_t>(std::min(255, px[i + c] * 255 / a));
        }
        f.page = Image(drawn.width(), drawn.height(), std::move(px));
        const float pw = static_cast<float>(f.page.width()), ph = static_cast<float>(f.page.height());
        f.texels = {kPad, kPad, s.x, s.y};
        // Leaves the padding out of the drawn part: for 100 texels on a 104-texel page, uv starts
        // at 2/104 and spans 100/104.
        f.uv = {kPad / pw, kPad / ph, s.x / pw, s.y / ph};
        Log::debug("ui: sprite \"{}\" drawn, {}x{}", it->first, s.x, s.y);
    }
    // Points into the map, whose entries stay put as others are added; replacing this name changes
    // the frame behind the pointer.
    return &e.frame;
}

bool SpriteAtlas::drawn(std::string_view name) const {
    auto it = frames_.find(name);
    return it != frames_.end() && !it->second.draw;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : frames_) out.push_back(name);
    return out;
}

void SpriteAtlas::add(const std::string& name, Image image, glm::vec2 nativeSize, glm::vec4 border) {
    SpriteFrame f;
    f.texels = {0, 0, image.width(), image.height()};
    // The scale comes from the width alone, so an image whose proportions differ from nativeSize
    // gets its vertical border measured at the horizontal scale.
    f.texelsPerUnit = nativeSize.x > 0 ? static_cast<float>(image.width()) / nativeSize.x : 1.0f;
    f.page = std::move(image);
    f.size = nativeSize;
    f.border = border;
    frames_[name] = Entry{std::move(f), nullptr};
}

void SpriteAtlas::addPage(const std::vector<Recipe>& recipes, float tpu) {
    for (const Recipe& r : recipes) {
        SpriteFrame f;
        f.size = r.size;
        f.border = r.border;
        f.texelsPerUnit = tpu;
        frames_[r.name] = Entry{std::move(f), r.draw};
    }
}

} // namespace engine
