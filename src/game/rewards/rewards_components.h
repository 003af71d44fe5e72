#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the rewards: the daily reward, the online bonus and the lucky wheel.
engine::ComponentTables rewardsComponents();

} // namespace game
