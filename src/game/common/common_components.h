#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of what lives for the whole run.
engine::ComponentTables commonComponents();

} // namespace game
