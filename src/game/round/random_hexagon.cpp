/*
 * Scatters the node's children over the current level's bounds, each with its own random place and
 * turn; with no controller or no level they stay where they are.
 */
#include "game/round/random_hexagon.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"

namespace game {

void RandomHexagon::Reposition() {
    GameController* gc = GameController::instance.get();
    const Level* level = gc ? gc->currentLevel.get() : nullptr;
    if (!level) return;
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform& piece = t.child(i);
        // A bound's x is its lower end and its y the upper: (-50, 50) gives a place from -50 to
        // 50, local to the group's node.
        const float x = engine::Random::range(level->xBound.x, level->xBound.y);
        const float y = engine::Random::range(level->yBound.x, level->yBound.y);
        piece.setLocalPosition({x, y, 0.0f});
        piece.setLocalEulerAngles({0.0f, 0.0f, engine::Random::range(0.0f, 360.0f)});
    }
}

} // namespace game
