#pragma once

// The game's app as the benchmarks run it: headless, silent, with every component registered.

#include "engine/app/app.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"

#include <cstdlib>
#include <memory>

namespace benchapp {

inline std::unique_ptr<engine::App> headlessGameApp() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine::AppOptions options;
    options.headless = true;
    auto app = std::make_unique<engine::App>(options);
    game::registerGameComponents();
    game::registerMenuComponents();
    return app;
}

} // namespace benchapp
