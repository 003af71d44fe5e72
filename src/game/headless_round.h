#pragma once

#include "game/game_options.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
class App;
}

namespace game {

// The outcome of one scripted round, as printed by a headless run.
struct RoundResult {
    nlohmann::json json;
    bool reachedPostgame = false;
    // A picture the options asked for could not be saved (the run then exits 1).
    bool screenshotFailed = false;
};

// Plays one round without a window: builds the gameplay scene with the chosen level, doll, vehicle
// and kit, launches at the given power, plays until the round is over and reports what happened.
// Unknown ids are reported in `error` (the caller exits 2).
std::optional<RoundResult> playHeadlessRound(engine::App& app, const GameOptions& options,
                                             std::string& error);

} // namespace game
