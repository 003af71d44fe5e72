#pragma once

#include "engine/content/field_table.h"

#include <memory>

namespace game {

struct UnlockMission;

// The field tables of the save and the catalogue.
engine::ComponentTables progressionComponents();

// The fields of a level's unlock mission, written in place in the level ("specialUnlock": {...}).
std::shared_ptr<const engine::Fields<UnlockMission>> unlockMissionTable();

} // namespace game
