#pragma once

#include "game/lab/lab_grid.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game {

// What one round of the lab gave: its score, or why it failed.
struct LabOutcome {
    LabRound round;
    bool ok = false;
    double score = 0.0;
    double gameSeconds = 0.0;
    bool nonFinite = false;
    bool hitTimeLimit = false;
    double coins = 0.0;             // what the round paid
    std::optional<bool> missionMet; // on a level with an unlock mission: whether the round counts for it
    std::string reason;  // for a failure: "exit 1", "killed by signal 11", "no answer after 120 s", ...
    std::string command; // the command line that plays the same round again
};

// Reads a headless round's output into the outcome (score, time limit, non-finite values).
void readRoundOutput(const std::string& stdoutText, int exitCode, LabOutcome& out);

// A round's game time at or past this ended by the round's time limit rather than by the doll
// coming to rest.
constexpr double kRoundTimeLimit = 90.0;

// The report of a set of rounds of a grid (a whole grid or one slice of it). Every figure but the
// timing ones ("seconds", "roundsPerSecond", "jobs") follows from the rounds alone, so slices
// merged give the whole grid's report.
nlohmann::json labReport(const LabGrid& grid, std::vector<LabOutcome> outcomes,
                         const std::optional<LabShard>& shard, double seconds, int jobs);

// The timing fields, which differ from run to run.
bool isTimingField(const std::string& key);

// Joins the reports of the slices of one grid. Nothing, with the reason, when they are of
// different grids, a slice is missing or one is given twice.
std::optional<nlohmann::json> mergeLabReports(const std::vector<nlohmann::json>& slices, std::string& error);

// The table of a report for a person: per level and per vehicle, rounds, scores and the best launch.
std::string labTable(const nlohmann::json& report);

} // namespace game
