#pragma once

#include "game/game_options.h"

#include <nlohmann/json.hpp>

namespace engine {
class App;
class Scene;
} // namespace engine

namespace game {

struct SettingsValues;

// The player's options: volumes and the interface size in percent, the switches, and each action's
// key by name.
nlohmann::json settingsJson(const SettingsValues& v);

// The player's state as the menu shows it: coins, the owned item tokens, the listed levels with
// their prices and whether they are owned, the achievements, the rewards and the options.
nlohmann::json menuStateJson();

// Opens the panel of --menu (main, levels, shop, achievements, settings) in the loaded menu scene; false
// when the scene has no menu.
bool openMenuPanel(engine::Scene& scene, const std::string& panel);

// --headless --menu PANEL: starts the menu scene with the panel open and prints menuStateJson();
// with --frames N --screenshot FILE it runs N frames and saves the panel. Returns the exit code.
int runHeadlessMenu(engine::App& app, const GameOptions& options);

} // namespace game
