#pragma once

#include "engine/render/canvas.h"
#include "engine/render/image.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One named picture: where it lies on its page and how big it is meant to be.
struct SpriteFrame {
    Image page;
    glm::vec4 uv{0, 0, 1, 1};      // x, y, w, h on the page, 0..1
    glm::ivec4 texels{0, 0, 0, 0}; // the same in page pixels
    glm::vec2 size{0.0f};          // native size in reference units
    glm::vec4 border{0.0f};        // left, top, right, bottom in units: the corners a sliced draw keeps
    float texelsPerUnit = 1.0f;
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// The named UI sprites. The built-in ones (buttons, icons, panels) are drawn in code at twice the
// reference resolution so that they stay sharp on large windows; more can be added later (item
// pictures drawn from templates). A sprite given as a recipe is drawn the first time it is found,
// so a start pays only for the pictures its first screen shows.
class SpriteAtlas {
public:
    // Something to draw onto a page: `draw` fills `area` (page pixels, including the sprite's own
    // transparent margin) at `texelsPerUnit` pixels per reference unit.
    struct Recipe {
        std::string name;
        glm::vec2 size;
        glm::vec4 border{0.0f};
        std::function<void(Canvas&, const PixelRect& area, float texelsPerUnit)> draw;
    };

    // The atlas of the running game, with the built-in sprites.
    static SpriteAtlas& shared();

    // The sprite with its picture, drawn now if this is the first time it is asked for.
    const SpriteFrame* find(std::string_view name) const;
    // Whether a sprite of that name exists (drawn yet or not).
    bool has(std::string_view name) const { return frames_.find(name) != frames_.end(); }
    // Whether the sprite's picture has been drawn (it exists and was found at least once).
    bool drawn(std::string_view name) const;
    // Every name, sorted.
    std::vector<std::string> names() const;

    // Adds the recipes (replacing sprites of the same names); each is drawn when first found.
    void addPage(const std::vector<Recipe>& recipes, float texelsPerUnit = 2.0f);
    // A sprite that is a whole image (a picture drawn elsewhere).
    void add(const std::string& name, Image image, glm::vec2 nativeSize, glm::vec4 border = glm::vec4(0.0f));

private:
    struct Entry {
        SpriteFrame frame;
        // Set until the picture is drawn.
        std::function<void(Canvas&, const PixelRect& area, float texelsPerUnit)> draw;
    };
    // Drawing a picture on first use changes no sprite anyone can see.
    mutable std::map<std::string, Entry, std::less<>> frames_;
};

// The sprites every screen uses; see builtin_sprites.cpp for the list.
std::vector<SpriteAtlas::Recipe> builtinSpriteRecipes();

} // namespace engine
