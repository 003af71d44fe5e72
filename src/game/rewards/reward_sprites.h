#pragma once

namespace game {

// The rewards' own round buttons, in the look of the menu's: "btn_spin" (a prize wheel),
// "offer_starter" (a gift box) and "offer_holiday" (a snowflake). Drawn into the sprite atlas once.
void ensureRewardSprites();

} // namespace game
