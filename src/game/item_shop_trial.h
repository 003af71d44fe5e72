#pragma once

namespace engine {
class App;
}

namespace game {

struct GameOptions;

// --try-item-shop: the menu's item shop alone over the run's systems, opened on the doll tab, to
// look at and press while the menu that will open it is being built. In a window, or headless with
// --frames N --screenshot FILE.
int runItemShopTrial(engine::App& app, const GameOptions& options);

} // namespace game
