#pragma once

namespace game {

// Registers every game component type with the content loader, and the engine's own.
void registerGameComponents();

} // namespace game
