#pragma once

#include "engine/content/field_table.h"

#include <vector>

namespace game {

// Where every content type's field table comes from, the engine's and the game's.
const std::vector<engine::ComponentTables (*)()>& componentTableSources();

// Registers every content type with the content loader, the engine's and the game's. Safe to call
// more than once.
void registerGameComponents();

// The same; kept for the callers that only need the menus.
void registerMenuComponents();

} // namespace game
