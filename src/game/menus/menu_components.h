#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the menus: the scene loader and the coin shop.
engine::ComponentTables menuComponents();

} // namespace game
