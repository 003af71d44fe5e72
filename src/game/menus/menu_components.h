#pragma once

#include "engine/content/field_table.h"

namespace game {

// The field tables of the menus: the scene loader and the coin shop.
engine::ComponentTables menuComponents();

// Registers every content type of the game (see registerGameComponents); kept for the callers
// that only need the menus.
void registerMenuComponents();

} // namespace game
