#include "game/game_app.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/headless_round.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace game {

int runGame(int argc, char** argv) {
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options)) return *code;
    if (options.app.headless) {
        // Headless means no window and no sound, whatever the machine has.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    engine::App app(options.app);
    registerGameComponents();

    if (options.app.headless && options.app.frames > 0) {
        // A bare run of the engine for a number of frames (smoke tests).
        app.runHeadless({}, options.app.frames);
        return 0;
    }

    std::string error;
    auto result = playHeadlessRound(app, options, error);
    if (!result) {
        std::fprintf(stderr, "crashdoll: %s\n", error.c_str());
        return engine::kUsageError;
    }
    std::cout << result->json.dump() << std::endl;
    return result->reachedPostgame ? 0 : 1;
}

} // namespace game
