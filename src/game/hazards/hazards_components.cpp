/*
 * Joins the four hazard families into one list, keeping the family order and each family's own
 * table order.
 */
#include "game/hazards/hazards_components.h"

namespace game {

engine::ComponentTables hazardComponents() {
    engine::ComponentTables all;
    for (auto family :
         {explosiveComponents, projectileComponents, movingHazardComponents, launcherComponents})
        for (auto& table : family()) all.push_back(std::move(table));
    return all;
}

} // namespace game
