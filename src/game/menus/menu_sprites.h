#pragma once

namespace game {

// The menu's own icon buttons ("btn_shop", "btn_achie", "btn_reset", "btn_quit"), drawn into the
// sprite atlas in the look of the built-in round buttons the first time the menu needs them.
void ensureMenuSprites();

} // namespace game
