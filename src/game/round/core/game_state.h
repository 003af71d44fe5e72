/*
 * Names the phases a round passes through and turns them into text.
 */
#pragma once

namespace game {

enum class GAMESTATE : int {
    JUST_LOADED = 0,
    PREGAME_READY = 1,
    PREGAME_PROPS = 2,
    SIMULATING = 3,
    POSTGAME = 4,
    PAUSE = 5,
};

inline const char* stateName(GAMESTATE s) {
    switch (s) {
    case GAMESTATE::JUST_LOADED: return "JUST_LOADED";
    case GAMESTATE::PREGAME_READY: return "PREGAME_READY";
    case GAMESTATE::PREGAME_PROPS: return "PREGAME_PROPS";
    case GAMESTATE::SIMULATING: return "SIMULATING";
    case GAMESTATE::POSTGAME: return "POSTGAME";
    case GAMESTATE::PAUSE: return "PAUSE";
    }
    // An enum with an int base can hold a number outside the list, such as a cast 9, and that ends
    // up here.
    return "?";
}

} // namespace game
