#pragma once

namespace game {

// The category icons of the achievements panel, "achie0" to "achie9", drawn into the shared sprite
// atlas the first time an entry needs them.
void ensureAchievementIcons();

} // namespace game
