#pragma once

#include "engine/core/color.h"
#include "engine/render/drawable.h"

#include <glm/glm.hpp>

#include <vector>

namespace game {

// Draws every child node of its object as a flat hexagon of radius 1 in the child's own units
// (its scale sizes it), colours taken in turn from `colors`. The pieces are bare nodes, so a
// decoration group of dozens costs the frame one component instead of dozens.
class HexagonPieces : public engine::Drawable {
public:
    std::vector<engine::Color> colors{engine::Color::rgb255(170, 184, 200)};
    float alpha = 0.6f;
    // Every n-th piece (0: none) carries a lighter hexagon inside, at this fraction of its size.
    int innerEvery = 0;
    float innerSize = 0.55f;
    engine::Color innerColor = engine::Color::rgb255(235, 240, 245);

    void draw(engine::Canvas& canvas, const engine::View& view) override;

private:
    std::vector<glm::vec2> points_;
};

} // namespace game
