#pragma once

#include "engine/core/color.h"
#include "engine/render/drawable.h"

#include <glm/glm.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class ShapeKind { Box, Circle, Capsule, Polygon, Line, Ring };

// "box", "circle", ... as content writes them.
std::optional<ShapeKind> shapeKindFromName(std::string_view name);
const char* shapeKindName(ShapeKind kind);

// A flat vector shape on a scene object, following its transform (position, z rotation, scale).
// Sizes are in the object's own units:
//   Box      `size`, corners rounded by `cornerRadius`
//   Circle   `size` is the diameter (an ellipse when x and y differ)
//   Capsule  `size`; the ends are round along the longer side
//   Polygon  `points`, convex, in either winding
//   Line     from `from` to `to`, `thickness` wide, butt or round ends
//   Ring     outer diameter `size`, band `thickness` wide
// `offset` and `rotation` (degrees) place the shape on its object.
class ShapeSprite : public Drawable {
public:
    ShapeKind kind = ShapeKind::Box;
    Color color;
    float alpha = 1.0f;
    glm::vec2 offset{0.0f};
    float rotation = 0.0f;
    glm::vec2 size{1.0f};
    float cornerRadius = 0.0f;
    float thickness = 0.1f;
    std::vector<glm::vec2> points;
    glm::vec2 from{-0.5f, 0.0f};
    glm::vec2 to{0.5f, 0.0f};
    bool roundCaps = false;

    void draw(Canvas& canvas, const View& view) override;

private:
    std::vector<glm::vec2> outer_, inner_;
};

} // namespace engine
