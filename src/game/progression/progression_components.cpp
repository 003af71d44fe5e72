#include "game/progression/progression_components.h"

#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

namespace game {

engine::ComponentTables progressionComponents() {
    auto flow = engine::fieldsOf<GameFlowData>("GameFlowData", "The catalogue and the chosen items, for the "
                                                               "whole run.");
    flow->string(
        "catalogue", [](GameFlowData& g, const std::string& file) { g.loadCatalogue(file); },
        "catalogue.json");
    auto player = engine::fieldsOf<PlayerPersistentData>("PlayerPersistentData", "The saved progress.");
    player->boolean("UnlockAll", &PlayerPersistentData::UnlockAll, false)
        .note("every item counts as owned (for trying content)");
    return {flow, player};
}

} // namespace game
