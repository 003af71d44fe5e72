#pragma once

#include "engine/render/canvas.h"

#include <glm/vec2.hpp>

#include <vector>

namespace game {

// Draws the game's hand-made icons in reference units around the middle of the sprite's area (a
// 96-unit button runs -48..48 either way), `tpu` pixels to a unit, so one drawing serves every size.
struct SpritePen {
    engine::Canvas& c;
    engine::PixelRect area;
    float tpu;

    glm::vec2 at(float x, float y) const {
        return glm::vec2(area.x + area.w * 0.5f, area.y + area.h * 0.5f) + glm::vec2(x, y) * tpu;
    }
    void circle(float x, float y, float r, engine::Color col, float feather = engine::Canvas::kFeather) {
        c.fillCircle(at(x, y), r * tpu, col, feather);
    }
    void ring(float x, float y, float r, float t, engine::Color col) {
        c.fillRing(at(x, y), r * tpu, t * tpu, col);
    }
    void line(float x0, float y0, float x1, float y1, float w, engine::Color col) {
        c.drawLine(at(x0, y0), at(x1, y1), w * tpu, col, true);
    }
    void rect(float x0, float y0, float x1, float y1, float r, engine::Color col) {
        const glm::vec2 a = at(x0, y0), b = at(x1, y1);
        c.fillRoundedRect({a.x, a.y, b.x - a.x, b.y - a.y}, r * tpu, col);
    }
    void poly(const std::vector<glm::vec2>& pts, engine::Color col) {
        std::vector<glm::vec2> out;
        out.reserve(pts.size());
        for (const auto& p : pts) out.push_back(at(p.x, p.y));
        c.fillConvex(out, col);
    }
};

} // namespace game
