#pragma once

#include <memory>
#include <string>

namespace engine {
class Image;
class Template;
} // namespace engine

namespace game {

class GameFlowData;

// The pictures of the catalogue's items ("doll0", "vehicle6", "kit2", "prop3"), drawn from the
// items' own templates into the sprite atlas, so a shop row shows the real thing.
class ItemPictures {
public:
    // Native size of a picture's longer side, in reference units.
    static constexpr float kPictureUnits = 96.0f;

    // Draws every catalogue item that has no picture yet.
    static void ensure(const GameFlowData& data);
    // Draws one template as the atlas sprite `name` (replacing a sprite of that name); false
    // when it draws nothing visible.
    static bool draw(const engine::Template& item, const std::string& name);
    // The template drawn on a transparent background, cropped to what it covers.
    static engine::Image render(const engine::Template& item);
};

} // namespace game
