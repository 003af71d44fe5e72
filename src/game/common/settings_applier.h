#pragma once

#include "game/common/game_settings.h"

#include <functional>

namespace game {

// Puts the options into effect: the volumes of the sound device and of the two groups of sources,
// the interface scale and, in a window, fullscreen. Installed once per run; from then on every
// change made through GameSettings is applied the moment it is stored.
void installSettingsApplier();
void applySettings(const SettingsValues& v);
// The window's switch, set while a window is open (a headless run has none).
void setFullscreenSwitch(std::function<void(bool)> fullscreen);

} // namespace game
