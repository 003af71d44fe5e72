#pragma once

namespace game {

// Registers the content types of what the player sees and touches around the level: the follow
// camera, the effects manager, scenery parallax, prop slots and props, the tap test, decoration
// groups, the power bar and the in-round interface. Called by registerGameComponents.
void registerPresentationComponents();

} // namespace game
