#pragma once

#include "engine/app/options.h"
#include "game/replay/replay_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

// Everything the command line sets: the engine's options and the round's.
struct GameOptions {
    engine::AppOptions app;
    int level = 0;
    int doll = 0;
    int vehicle = -1;
    int kit = -1;
    float power = 1.0f;
    // Window: hold the launch for this many game seconds after the start (below 0: never).
    float autolaunch = -1.0f;
    std::vector<float> ejectAt;
    std::vector<float> useKitAt;
    // --prop SLOT:ID: the prop of catalogue id ID on the level's slot SLOT (0-based, in the level
    // file's order), placed before the launch.
    std::vector<std::pair<int, int>> props;
    std::string screenshot;
    std::vector<std::pair<float, std::string>> screenshotsAt;
    // Spawn and pose the doll, never launch (contact sheets of the poses); `pose` is the index in
    // the pose set of the chosen vehicle.
    bool noLaunch = false;
    int pose = 0;
    // --menu PANEL: start in the menu with that panel open ("main", "levels", "shop",
    // "achievements"); empty: a window starts in the menu unless --level chose a round, and a
    // headless run plays a round.
    std::string menu;
    // --spin: with --menu spin, spin the wheel once with a stored spin.
    bool spin = false;
    // --buy-offer ID: with --menu offers, buy that pack through the host's purchase step.
    std::string buyOffer;
    // --level was given: a window goes straight into that round.
    bool levelChosen = false;
    // --seed was given; without it a window plays a fresh seed each time it starts.
    bool seedChosen = false;
    bool gallery = false;
    bool renderTest = false;
    // Every item and level counts as owned (for trying content; never set in a shipping build).
    bool unlockAll = false;
    // --check-content [DIR] (empty: the shipped folder) and --content-reference.
    bool checkContent = false;
    std::string checkContentDir;
    bool contentReference = false;
    std::string dumpSounds; // a folder; empty: not asked
    // --now: where the wall clock starts for this run (it runs on from there).
    std::optional<std::int64_t> now;
    // --collect-daily: with --headless --menu, press the daily panel's collect button.
    bool collectDaily = false;
    // --mods DIR: the players' content folder (made absolute); empty: a window uses the default
    // one, a headless run none.
    std::string mods;
    // --batch: the crash lab over the grid of these lists; --merge joins the reports of slices.
    bool batch = false;
    std::string levels = "all", vehicles = "all", dolls = "0", kits = "-1", powers = "1", seeds = "1";
    int jobs = 0; // 0: every core
    std::string report;
    std::string shard;
    float roundTimeout = 120.0f;
    std::vector<std::string> merge;
    // --replay CODE: the round was set from a share code (a window then launches it by itself at
    // the recorded power and plays the recorded inputs).
    bool replay = false;
    // The code's inputs, at their frames after the launch.
    std::vector<ReplayInput> replayInputs;
    // --clip FILE: the round's replay as an animated picture (.gif or .webp) and a photo beside it.
    std::string clip;
};

// Parses argv. Returns an exit code when the program should stop at once (0 after --help or
// --version, 2 after a bad option, with one line on stderr), nothing when it should run.
std::optional<int> parseGameOptions(int argc, char** argv, GameOptions& options);

} // namespace game
