#pragma once

namespace game {

// The whole program: parses the command line, sets up the engine and the game, and runs either a
// headless round or the game in a window. Returns the process exit code.
int runGame(int argc, char** argv);

} // namespace game
