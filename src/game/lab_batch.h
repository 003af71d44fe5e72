#pragma once

#include "game/game_options.h"

namespace engine {
class App;
}

namespace game {

// --batch: plays every round of the grid, each in a worker process of its own (a headless run of
// this program), --jobs at a time, and reports. The table goes to stderr; the report to --report
// FILE, or to stdout when no file is given (stdout carries JSON alone). 0 when every round played
// cleanly, 1 when any failed or gave a non-finite value, 2 for a malformed grid.
int runBatch(engine::App& app, const GameOptions& options);

// --merge FILE...: joins the reports of a grid's slices into the whole grid's report.
int runMerge(const GameOptions& options);

} // namespace game
