#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the hazards and launchers, one family per file.
engine::ComponentTables explosiveComponents();
engine::ComponentTables projectileComponents();
engine::ComponentTables movingHazardComponents();
engine::ComponentTables launcherComponents();

// All of them.
engine::ComponentTables hazardComponents();

} // namespace game
