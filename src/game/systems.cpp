#include "game/systems.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/progression/game_flow_data.h"

namespace game {

GameFlowData* ensurePersistentSystems(engine::Scene& scene) {
    if (GameFlowData* existing = GameFlowData::instance()) return existing;
    try {
        auto t = engine::Resources::loadTemplate("systems/persistent");
        if (!t) {
            engine::Log::error("content/systems/persistent.json is missing");
            return nullptr;
        }
        engine::instantiate(*t, scene);
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
        return nullptr;
    }
    return GameFlowData::instance();
}

} // namespace game
