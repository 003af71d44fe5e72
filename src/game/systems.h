#pragma once

namespace engine {
class Scene;
}

namespace game {

class GameFlowData;

// The objects that live for the whole run, whatever scene is loaded (the catalogue holder, and
// later the player data, the coin display and the scene loader). Built once from
// content/systems/persistent.json; returns the catalogue holder, or null when it could not be built.
GameFlowData* ensurePersistentSystems(engine::Scene& scene);

} // namespace game
