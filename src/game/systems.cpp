#include "game/systems.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/game_options.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

namespace game {

GameFlowData* ensurePersistentSystems(engine::Scene& scene) {
    return ensurePersistentSystems(scene, GameOptions{});
}

GameFlowData* ensurePersistentSystems(engine::Scene& scene, const GameOptions& options) {
    if (GameFlowData* existing = GameFlowData::instance()) return existing;
    try {
        auto t = engine::Resources::loadTemplate("systems/persistent");
        if (!t) {
            engine::Log::error("content/systems/persistent.json is missing");
            return nullptr;
        }
        // The new objects wake when this build closes, so the holders see the run's choices in
        // their awake: the catalogue holder loads the asked language's pack, and only that one.
        scene.beginBuild();
        engine::SceneObject* root = nullptr;
        try {
            root = &engine::instantiate(*t, scene);
            if (auto* data = root->getComponentInChildren<GameFlowData>(true))
                data->languageOverride = options.app.lang;
            if (auto* player = root->getComponentInChildren<PlayerPersistentData>(true))
                player->UnlockAll = player->UnlockAll || options.unlockAll;
        } catch (...) {
            scene.endBuild();
            throw;
        }
        try {
            scene.endBuild();
        } catch (...) {
            // An awake that throws leaves a half-woken copy: take it out, as a failed copy is.
            root->setActive(false);
            root->destroy();
            throw;
        }
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
        return nullptr;
    }
    return GameFlowData::instance();
}

} // namespace game
