/*
 * Holds an RGBA colour, opaque white by default; rgb255 divides without clamping, so 255 becomes
 * 1.0.
 */
#pragma once

namespace engine {

// RGBA, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color rgb255(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace engine
