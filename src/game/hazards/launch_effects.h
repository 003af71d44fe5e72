#pragma once

namespace engine {
class SceneObject;
}

namespace game {

// Starts or stops every particle system at and below `node`: an exhaust with its smoke, a glow.
// Nothing happens without a node.
void playEffects(engine::SceneObject* node, bool on);

} // namespace game
