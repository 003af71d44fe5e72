#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the save and the catalogue.
engine::ComponentTables progressionComponents();

} // namespace game
