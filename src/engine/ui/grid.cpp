/*
 * Places a grid's children by index. reposition() first gathers the children that count, since
 * centring needs their total, then asks cellOrigin() for each cell's corner and moves the child
 * there. Nothing is remembered between calls, so a change to the children or settings shows only
 * after the next reposition().
 */
#include "engine/ui/grid.h"

#include "engine/core/scene_object.h"
#include "engine/ui/widget.h"

#include <algorithm>

namespace engine {

glm::vec2 Grid::cellOrigin(int i, int n) const {
    // With no column count all n share one line; the floor of 1 keeps the divisions below off zero
    // when n is 0.
    const int per = columns > 0 ? columns : std::max(n, 1);
    int col = 0, row = 0;
    if (arrangement == Arrangement::Horizontal) {
        col = i % per;
        row = i / per;
    } else {
        row = i % per;
        col = i / per;
    }
    const glm::vec2 pitch = cellSize + spacing;
    glm::vec2 at{static_cast<float>(col) * pitch.x, static_cast<float>(row) * pitch.y};
    if (centered && n > 0) {
        const int lines = (n + per - 1) / per;
        const int across = std::min(n, per);
        const glm::vec2 cells =
            arrangement == Arrangement::Horizontal ? glm::vec2(across, lines) : glm::vec2(lines, across);
        // Gaps lie only between cells. Five 100-unit cells, three per line without spacing, make a
        // 300 by 200 block, so cell 4 moves from (100, 100) to (-50, 0).
        const glm::vec2 block = cells * cellSize + glm::max(cells - 1.0f, glm::vec2(0.0f)) * spacing;
        at -= block * 0.5f;
    }
    return at;
}

void Grid::reposition() {
    std::vector<SceneObject*> placed;
    for (const auto& c : object().children())
        if (!c->destroyRequested() && (!hideInactive || c->activeSelf())) placed.push_back(c.get());
    const Widget* own = object().getComponent<Widget>();
    const glm::vec2 hang = own ? own->pivot() : glm::vec2(0.5f);
    const int n = static_cast<int>(placed.size());
    for (int i = 0; i < n; ++i) {
        SceneObject& child = *placed[static_cast<std::size_t>(i)];
        Widget* w = child.getComponent<Widget>();
        const glm::vec2 pivot = w ? w->pivot() : glm::vec2(0.5f);
        const glm::vec2 at = cellOrigin(i, n) + cellSize * pivot;
        if (w) {
            w->setAnchors(hang, hang);
            w->setOffset(at);
        } else {
            const glm::vec3 p = child.transform().localPosition();
            child.transform().setLocalPosition({at.x, at.y, p.z});
        }
    }
}

} // namespace engine
