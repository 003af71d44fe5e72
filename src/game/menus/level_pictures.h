#pragma once

#include <string>

namespace engine {
class Image;
class Template;
} // namespace engine

namespace game {

class GameFlowData;

// The level list's pictures ("level0", "level1", ...), drawn from each level's own template into
// the sprite atlas: the player sees the ramps and drops the level really has.
class LevelPictures {
public:
    // The picture's native size in reference units (16:9, as the game's window).
    static constexpr float kWidthUnits = 213.0f;
    static constexpr float kHeightUnits = 120.0f;

    // Draws every level of the catalogue that has no picture yet.
    static void ensure(const GameFlowData& data);
    // The level's view from its launch area, over the sky of the gameplay scene.
    static engine::Image render(const engine::Template& level);
};

} // namespace game
