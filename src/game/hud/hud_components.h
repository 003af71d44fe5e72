#pragma once

namespace game {

// Registers the content types of the in-round interface: the HUD and its pause panel, the
// selection list and its rows, and the two label switchers of the language packs.
void registerHudComponents();

} // namespace game
