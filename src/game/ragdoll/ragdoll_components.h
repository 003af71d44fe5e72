#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the doll, the vehicles, the kits and what they stand on.
engine::ComponentTables ragdollComponents();

} // namespace game
