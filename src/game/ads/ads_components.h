#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the adverts and reward breaks.
engine::ComponentTables adsComponents();

} // namespace game
