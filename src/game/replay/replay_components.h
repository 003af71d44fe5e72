#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the replay's recorder and viewer.
engine::ComponentTables replayComponents();

} // namespace game
