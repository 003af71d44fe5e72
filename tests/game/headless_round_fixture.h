#pragma once

#include "engine/app/app.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/headless_round.h"
#include "game/menus/menu_components.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace roundtest {

// One whole headless round, exactly as `crashdoll --headless` plays it with these options; its
// result, or null (with a test failure) when it could not be played.
inline nlohmann::json playHeadless(const game::GameOptions& o) {
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    std::string error;
    auto result = game::playHeadlessRound(app, o, error);
    EXPECT_TRUE(result) << error;
    if (!result) return {};
    EXPECT_TRUE(result->reachedPostgame);
    return result->json;
}

} // namespace roundtest
