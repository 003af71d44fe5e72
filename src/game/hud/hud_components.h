#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the round's screen.
engine::ComponentTables hudComponents();

} // namespace game
