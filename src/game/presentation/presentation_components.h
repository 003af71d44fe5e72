#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of what the round looks like: camera, effects, backdrops, the end screen.
engine::ComponentTables presentationComponents();

} // namespace game
