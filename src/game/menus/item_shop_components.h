#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the menu's item shop and its entries.
engine::ComponentTables itemShopComponents();

} // namespace game
