#pragma once

namespace game {

// Registers the content types of the menus layer (the scene loader so far).
void registerMenuComponents();

} // namespace game
