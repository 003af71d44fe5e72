#pragma once

#include "engine/content/field_table.h"

namespace game {

engine::ComponentTables rewardsComponents();

} // namespace game
