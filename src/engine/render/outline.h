#pragma once

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {

// Closed outlines of the shape kinds, appended to `out` counter-clockwise (y up) or clockwise on a
// y-down canvas; the fill does not care which. Curves take the number of straight pieces a full
// circle would use, so callers pick it from the size the shape will have on screen.
namespace outline {

void ellipse(glm::vec2 center, glm::vec2 radii, int segments, std::vector<glm::vec2>& out);
// A rectangle of `size` centred on `center` with corners rounded by `radius` (clamped to half
// the shorter side; 0 gives sharp corners).
void roundedRect(glm::vec2 center, glm::vec2 size, float radius, int segments, std::vector<glm::vec2>& out);
// A rectangle with fully rounded ends along its longer side.
void capsule(glm::vec2 center, glm::vec2 size, int segments, std::vector<glm::vec2>& out);
// A segment of `width` from a to b, with butt or round ends.
void line(glm::vec2 a, glm::vec2 b, float width, bool roundCaps, int segments, std::vector<glm::vec2>& out);

// Whether a closed outline is convex and not degenerate (at least three points, some area).
bool isConvex(std::span<const glm::vec2> points);

} // namespace outline

} // namespace engine
