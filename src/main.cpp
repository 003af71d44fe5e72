/*
 * Passes the command line straight to runGame, whose result becomes the process's exit status.
 */
#include "game/game_app.h"

int main(int argc, char** argv) { return game::runGame(argc, argv); }
