#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the language switchers and translated labels.
engine::ComponentTables langComponents();

} // namespace game
