#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the in-round shop.
engine::ComponentTables shopComponents();

} // namespace game
