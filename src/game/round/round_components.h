#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the round: its controller, clock, level, props and power bar.
engine::ComponentTables roundComponents();

} // namespace game
