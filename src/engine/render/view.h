#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// A 2D affine map: p -> x * p.x + y * p.y + t. Shapes are built in their own units and mapped
// straight to pixels with one of these, so rotation, scale and the camera cost one multiply-add.
struct Affine2 {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 t{0.0f};

    glm::vec2 apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    glm::vec2 applyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
    // this after other: (a * b).apply(p) == a.apply(b.apply(p))
    Affine2 operator*(const Affine2& o) const { return {applyVector(o.x), applyVector(o.y), apply(o.t)}; }
    // How much the map stretches a length at most and at least (the axes' lengths; exact for
    // rotations and axis scales, which is all a scene makes).
    float maxScale() const { return std::max(std::sqrt(glm::dot(x, x)), std::sqrt(glm::dot(y, y))); }
    float minScale() const { return std::min(std::sqrt(glm::dot(x, x)), std::sqrt(glm::dot(y, y))); }

    static Affine2 translation(glm::vec2 d) { return {{1, 0}, {0, 1}, d}; }
    static Affine2 rotationDegrees(float degrees) {
        const float r = glm::radians(degrees);
        const float c = std::cos(r), s = std::sin(r);
        return {{c, s}, {-s, c}, {0, 0}};
    }
    // The x/y part of a 3D placement (the game plane), dropping depth.
    static Affine2 fromMatrix(const glm::mat4& m) {
        return {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}, {m[3][0], m[3][1]}};
    }
};

// How the world maps onto a canvas for one frame: what a camera sees, in pixels with y down.
struct View {
    glm::vec2 center{0.0f}; // world point at the middle of the canvas
    float pixelsPerUnit = 1.0f;
    glm::vec2 viewport{1.0f}; // canvas size in pixels

    glm::vec2 toScreen(glm::vec2 world) const {
        return {(world.x - center.x) * pixelsPerUnit + viewport.x * 0.5f,
                viewport.y * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    glm::vec2 toWorld(glm::vec2 screen) const {
        return {(screen.x - viewport.x * 0.5f) / pixelsPerUnit + center.x,
                (viewport.y * 0.5f - screen.y) / pixelsPerUnit + center.y};
    }
    Affine2 worldToScreen() const {
        return {{pixelsPerUnit, 0.0f}, {0.0f, -pixelsPerUnit}, toScreen({0.0f, 0.0f})};
    }
    // Whether a pixel-space box touches the canvas (with a margin for feathered rims).
    bool overlaps(glm::vec2 min, glm::vec2 max, float margin = 2.0f) const {
        return max.x >= -margin && max.y >= -margin && min.x <= viewport.x + margin &&
               min.y <= viewport.y + margin;
    }
};

} // namespace engine
