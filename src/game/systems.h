#pragma once

namespace engine {
class Scene;
}

namespace game {

class GameFlowData;
struct GameOptions;

// The objects that live for the whole run, whatever scene is loaded (the catalogue holder, and
// later the player data, the coin display and the scene loader). Built once from
// content/systems/persistent.json; returns the catalogue holder, or null when it could not be built.
// The command line reaches them here: the language (before the catalogue holder wakes and loads its
// pack) and --unlock-all.
GameFlowData* ensurePersistentSystems(engine::Scene& scene);
GameFlowData* ensurePersistentSystems(engine::Scene& scene, const GameOptions& options);

} // namespace game
