#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace engine {

// Lays its children out in cells, in hierarchy order: across and then down (or down and then
// across), `columns` per line (0: all on one line). Hidden children take no cell, so showing or
// hiding a button and calling reposition() closes the gap. Children hang on the grid's pivot;
// each child's own pivot lands at the same point of its cell. With `centered` the whole block
// is centred on the grid's pivot instead of starting there.
class Grid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    int columns = 0;
    Arrangement arrangement = Arrangement::Horizontal;
    bool centered = false;
    bool hideInactive = true;

    void reposition();
    // Where the i-th of n placed children's cell starts (top-left, grid units).
    glm::vec2 cellOrigin(int index, int count) const;

    void start() override { reposition(); }
};

} // namespace engine
