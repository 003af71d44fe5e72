/*
 * Turns the printed output of lab rounds into outcomes, outcomes into a JSON report, the reports
 * of slices into one report, and a report into a text table. A round passes through
 * readRoundOutput into a LabOutcome, and labReport makes a row of it. Both labReport and
 * mergeLabReports hand their rows to summarise, so a merged report gets its figures by the same
 * path as a directly played one. Order matters there: summarise sorts the rows by index first, and
 * distribution leans on that order to settle ties. Nothing is kept between calls.
 */
#include "game/lab/lab_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace game {
namespace {

// NaN and infinity leave a round's JSON as null, so any null among its numbers is one.
bool hasNull(const nlohmann::json& j) {
    // Stops at the first null, at whatever depth it sits. An empty array or object gives false.
    if (j.is_null()) return true;
    // A value built in memory can still hold NaN as a number, since it turns to null only when
    // written as text.
    if (j.is_number_float()) return !std::isfinite(j.get<double>());
    if (j.is_structured())
        for (const auto& v : j)
            if (hasNull(v)) return true;
    return false;
}

// The power goes through powerText and back to a double, so the report holds the number that text
// spells. Storing the float directly would widen it: 0.1f would be written as 0.10000000149011612.
nlohmann::json roundJson(const LabRound& r) {
    return {{"index", r.index}, {"level", r.level}, {"vehicle", r.vehicle},
            {"doll", r.doll},   {"kit", r.kit},     {"power", std::stod(powerText(r.power))},
            {"seed", r.seed}};
}

// mergeChecked compares this object as a whole, so slices merge only if their lists hold the same
// values in the same order. Powers take the same route through powerText as in roundJson.
nlohmann::json gridJson(const LabGrid& g) {
    nlohmann::json powers = nlohmann::json::array();
    for (float p : g.powers) powers.push_back(std::stod(powerText(p)));
    return {{"levels", g.levels}, {"vehicles", g.vehicles}, {"dolls", g.dolls},
            {"kits", g.kits},     {"powers", powers},       {"seeds", g.seeds}};
}

// Takes its own copy because it sorts. The list must not be empty, as n / 2 - 1 would wrap below
// zero; distribution meets this by making a key only when it has a round to put in it. {5, 1, 3}
// gives 3 and {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Per key (a level or a vehicle): the score distribution and the best launch. The best is the
// highest score, the earliest round of the grid among equals, so every machine picks the same.
nlohmann::json distribution(const std::vector<const nlohmann::json*>& results, const char* key) {
    // Holds pointers into the caller's rows, which must stay in place until this returns. Only
    // rounds with status "ok" get in, so a level whose rounds were all failures has no entry at
    // all rather than one of zeros.
    std::map<int, std::vector<const nlohmann::json*>> byKey;
    for (const nlohmann::json* r : results)
        if (r->at("status") == "ok") byKey[r->at(key).get<int>()].push_back(r);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [id, rounds] : byKey) {
        std::vector<double> scores, coins;
        const nlohmann::json* best = nullptr;
        int nothing = 0, missionRounds = 0, missionMet = 0;
        for (const nlohmann::json* r : rounds) {
            const double s = r->at("score").get<double>();
            scores.push_back(s);
            // A row without coins counts as 0 and still weighs in the median.
            coins.push_back(r->value("coins", 0.0));
            if (s <= 0.0) ++nothing;
            // The comparison is strict, so a later equal score does not replace an earlier one.
            // With the rows in index order, scores of 40, 70 and 70 at indices 3, 5 and 9 pick
            // index 5.
            if (!best || s > best->at("score").get<double>()) best = r;
            // The field is present only for a round that had a mission, met or not. Counting those
            // rounds apart lets a mission that was never met show as 0 while a level without one
            // shows nothing.
            if (r->contains("missionMet")) {
                ++missionRounds;
                missionMet += r->at("missionMet").get<bool>() ? 1 : 0;
            }
        }
        // A copy, so that erasing fields leaves the row in the results whole. best is set by now,
        // because a key has at least one round, and erasing a field that is absent does nothing.
        nlohmann::json bestLaunch = *best;
        bestLaunch.erase("status");
        bestLaunch.erase("reason");
        out[std::to_string(id)] = {{"rounds", rounds.size()},
                                   {"scoredNothing", nothing},
                                   {"score",
                                    {{"min", *std::min_element(scores.begin(), scores.end())},
                                     {"median", median(scores)},
                                     {"max", *std::max_element(scores.begin(), scores.end())}}},
                                   {"coins",
                                    {{"min", *std::min_element(coins.begin(), coins.end())},
                                     {"median", median(coins)},
                                     {"max", *std::max_element(coins.begin(), coins.end())}}},
                                   {"best", bestLaunch}};
        // Of the rounds on a level with an unlock mission, how many count towards it.
        if (missionRounds > 0) out[std::to_string(id)]["missionMet"] = missionMet;
    }
    return out;
}

// Everything but the timing fields, from the rounds' results.
nlohmann::json summarise(const nlohmann::json& grid, std::size_t gridRounds, nlohmann::json results) {
    // Rows arrive in the order workers finished or slices were given. Sorting by index makes the
    // report independent of that order, and must come before any pointer to a row is taken.
    std::sort(results.begin(), results.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a.at("index").get<std::size_t>() < b.at("index").get<std::size_t>();
    });
    std::vector<const nlohmann::json*> all;
    nlohmann::json failures = nlohmann::json::array();
    int nonFinite = 0, hitTimeLimit = 0;
    for (const nlohmann::json& r : results) {
        all.push_back(&r);
        // A round can count here and among the failures too: readRoundOutput marks a round with a
        // non-finite value as failed.
        if (r.value("nonFinite", false)) ++nonFinite;
        if (r.value("hitTimeLimit", false)) ++hitTimeLimit;
        if (r.at("status") != "ok") {
            // The failure entry is a copy that keeps the round's settings, reason and command; the
            // full row stays in the results as well.
            nlohmann::json f = r;
            f.erase("status");
            f.erase("score");
            failures.push_back(std::move(f));
        }
    }
    nlohmann::json report;
    report["grid"] = grid;
    // The size of the whole grid, while "rounds" is the number of rows in this report. The two
    // differ for a slice.
    report["gridRounds"] = gridRounds;
    report["rounds"] = results.size();
    report["failures"] = failures;
    report["nonFinite"] = nonFinite;
    report["hitTimeLimit"] = hitTimeLimit;
    report["levels"] = distribution(all, "level");
    report["vehicles"] = distribution(all, "vehicle");
    // Moved last: the row count and both distributions are read from results before this empties
    // it.
    report["results"] = std::move(results);
    return report;
}

} // namespace

// Fills in the figures it finds, then settles ok and reason by the first check that fails: a
// non-finite value, the exit code, a missing score. The figures are set even when the round fails,
// and out.round and out.command stay as the caller left them.
void readRoundOutput(const std::string& text, int exitCode, LabOutcome& out) {
    nlohmann::json j;
    try {
        // The JSON is the last line a round prints.
        std::size_t end = text.find_last_not_of("\n\r ");
        // For "log\n{}\n" the last character that is not blank is at 5 and the newline before it
        // at 3, so the line is the 2 characters from 4, "{}". Blank output gives an empty line,
        // which fails to parse and ends in the catch below.
        std::size_t start = end == std::string::npos ? std::string::npos : text.rfind('\n', end);
        const std::string line = end == std::string::npos     ? std::string()
                                 : start == std::string::npos ? text.substr(0, end + 1)
                                                              : text.substr(start + 1, end - start);
        j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception&) {
        out.ok = false;
        out.reason =
            exitCode == 0 ? "no result on stdout" : "exit " + std::to_string(exitCode) + ", no result";
        return;
    }
    // Every number a round reports is finite in a sound round; the JSON writes the others as null.
    out.nonFinite = hasNull(j);
    // Stays null when the score is absent or has no total, which keeps "no score" apart from a
    // real score of 0 until the checks at the end.
    const nlohmann::json total = j.contains("score") && j["score"].is_object()
                                     ? j["score"].value("total", nlohmann::json())
                                     : nlohmann::json();
    out.score = total.is_number() ? total.get<double>() : 0.0;
    const nlohmann::json coins = j.value("coinsEarned", nlohmann::json());
    // Missing coins read as 0 and do not fail the round, unlike a missing score.
    out.coins = coins.is_number() ? coins.get<double>() : 0.0;
    // Each round starts from a fresh player, so the mission's counter after it is what this one
    // round added.
    const nlohmann::json mission = j.value("mission", nlohmann::json());
    // Without a mission, or with type "None", missionMet stays unset rather than false, and
    // distribution then leaves the round out of its mission count.
    if (mission.is_object() && mission.value("type", std::string("None")) != "None")
        out.missionMet = mission.value("count", 0) > 0 || mission.value("completed", false);
    const nlohmann::json secs = j.value("gameSeconds", nlohmann::json());
    out.gameSeconds = secs.is_number() ? secs.get<double>() : 0.0;
    // The small margin takes in a time that falls just short of the limit: 89.9995 counts as
    // having hit it, 89.99 does not. Hitting the limit does not fail the round.
    out.hitTimeLimit = out.gameSeconds >= kRoundTimeLimit - 1e-3;
    // Tested before the exit code, so a round that exits with 1 and also has a null in its result
    // is reported as non-finite.
    if (out.nonFinite) {
        out.ok = false;
        out.reason = "a non-finite value in the result";
    } else if (exitCode != 0) {
        out.ok = false;
        out.reason = "exit " + std::to_string(exitCode);
    } else if (!total.is_number()) {
        out.ok = false;
        out.reason = "no score in the result";
    } else {
        out.ok = true;
    }
}

bool isTimingField(const std::string& key) {
    return key == "seconds" || key == "roundsPerSecond" || key == "jobs";
}

// The outcomes may come in any order. The timing fields and the shard are added after summarise,
// which knows nothing of them.
nlohmann::json labReport(const LabGrid& grid, std::vector<LabOutcome> outcomes,
                         const std::optional<LabShard>& shard, double seconds, int jobs) {
    nlohmann::json results = nlohmann::json::array();
    for (const LabOutcome& o : outcomes) {
        nlohmann::json r = roundJson(o.round);
        r["status"] = o.ok ? "ok" : "failed";
        // A failed round gets no score or coins at all, so its 0 defaults cannot be taken for a
        // result.
        if (o.ok) r["score"] = o.score;
        if (o.ok) r["coins"] = o.coins;
        if (o.ok && o.missionMet) r["missionMet"] = *o.missionMet;
        if (!o.ok) r["reason"] = o.reason;
        // A non-finite time would be written as null, so it is replaced by 0; the nonFinite flag
        // still tells of it.
        r["gameSeconds"] = std::isfinite(o.gameSeconds) ? o.gameSeconds : 0.0;
        if (o.nonFinite) r["nonFinite"] = true;
        if (o.hitTimeLimit) r["hitTimeLimit"] = true;
        r["command"] = o.command;
        results.push_back(std::move(r));
    }
    nlohmann::json report = summarise(gridJson(grid), grid.size(), std::move(results));
    // mergeChecked reads this back with parseShard. A report without it is taken as slice 1/1, the
    // whole grid.
    if (shard) report["shard"] = fmt::format("{}/{}", shard->k, shard->n);
    report["seconds"] = seconds;
    // 120 rounds in 60 seconds give 2; a time of 0 gives 0 rather than a division by zero.
    report["roundsPerSecond"] = seconds > 0.0 ? static_cast<double>(outcomes.size()) / seconds : 0.0;
    report["jobs"] = jobs;
    return report;
}

namespace {
// May throw a JSON exception on a field that is missing or of the wrong type. Call it through
// mergeLabReports, which turns that into an error text.
std::optional<nlohmann::json> mergeChecked(const std::vector<nlohmann::json>& slices, std::string& error);
}

std::optional<nlohmann::json> mergeLabReports(const std::vector<nlohmann::json>& slices, std::string& error) {
    // A report edited by hand or cut short may lack any field: it is refused, never half read.
    try {
        return mergeChecked(slices, error);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("a report is not a whole lab report (") + e.what() + ")";
        return std::nullopt;
    }
}

namespace {
std::optional<nlohmann::json> mergeChecked(const std::vector<nlohmann::json>& slices, std::string& error) {
    if (slices.empty()) {
        error = "nothing to merge";
        return std::nullopt;
    }
    // The first report's grid is the one the others are held to. If that report is not an object
    // this is null, and the loop then refuses it as report 1.
    const nlohmann::json grid =
        slices.front().is_object() ? slices.front().value("grid", nlohmann::json()) : nullptr;
    // 0 until the first slice sets it; from then on the other slices must name the same N.
    std::size_t n = 0;
    std::set<std::size_t> seen;
    std::set<std::size_t> indices;
    nlohmann::json results = nlohmann::json::array();
    double seconds = 0.0;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const nlohmann::json& s = slices[i];
        if (!s.is_object() || !s.contains("results") || !s["results"].is_array() || !s.contains("grid")) {
            error = "report " + std::to_string(i + 1) + " is not a lab report";
            return std::nullopt;
        }
        if (s["grid"] != grid) {
            error = "report " + std::to_string(i + 1) + " is of another grid";
            return std::nullopt;
        }
        // A whole report, read as 1/1, can be merged only alone: beside a slice of 1/4 the splits
        // differ, and beside another whole report 1/1 is given twice.
        const auto shard = parseShard(s.value("shard", std::string("1/1")));
        if (!shard || (n && shard->n != n)) {
            error = "report " + std::to_string(i + 1) + " is a slice of another split";
            return std::nullopt;
        }
        n = shard->n;
        if (!seen.insert(shard->k).second) {
            error = fmt::format("slice {}/{} is given twice", shard->k, shard->n);
            return std::nullopt;
        }
        for (const nlohmann::json& r : s["results"]) {
            const std::size_t index = r.value("index", std::size_t{0});
            // A round must belong to the slice that brings it and must not have been seen before,
            // or it would be counted twice. A row without an index is tested as round 0.
            if (!shard->contains(index) || !indices.insert(index).second) {
                error = fmt::format("slice {}/{} holds round {}, which is not its own", shard->k, shard->n,
                                    index);
                return std::nullopt;
            }
            results.push_back(r);
        }
        // The slices ran side by side: the whole took as long as the slowest.
        seconds = std::max(seconds, s.value("seconds", 0.0));
    }
    // With slices 1/4 and 3/4 given, seen holds 2 of 4 and the message lists "2/4, 4/4".
    if (seen.size() != n) {
        std::string missing;
        for (std::size_t k = 1; k <= n; ++k)
            if (!seen.count(k)) missing += (missing.empty() ? "" : ", ") + fmt::format("{}/{}", k, n);
        error = "slices missing: " + missing;
        return std::nullopt;
    }
    // Read before the rows are moved away; it also stands in for gridRounds if the first report
    // lacks it.
    const std::size_t rounds = results.size();
    nlohmann::json report = summarise(grid, slices.front().value("gridRounds", rounds), std::move(results));
    report["seconds"] = seconds;
    // Uses the slowest slice's time: 100 rounds from slices that took 20 and 50 seconds give 2 per
    // second.
    report["roundsPerSecond"] = seconds > 0.0 ? static_cast<double>(rounds) / seconds : 0.0;
    // Each slice had its own number of workers, so the whole has no single one to state.
    report["jobs"] = nullptr;
    return report;
}
} // namespace

// Expects a complete report, as labReport or mergeLabReports returns it. The report is const, so
// operator[] on an absent key is undefined behaviour, not an insertion.
std::string labTable(const nlohmann::json& report) {
    std::string out;
    auto section = [&](const char* title, const char* key) {
        out += fmt::format("{:<10} {:>6} {:>8} {:>9} {:>9} {:>9} {:>7} {:>8}  best launch\n", title, "rounds",
                           "nothing", "min", "median", "max", "coins", "mission");
        // In id order, not in the text order of the JSON's keys ("10" before "2").
        std::vector<std::pair<long long, std::string>> ids;
        for (const auto& [id, d] : report[key].items()) ids.emplace_back(std::stoll(id), id);
        std::sort(ids.begin(), ids.end());
        for (const auto& [n, id] : ids) {
            const nlohmann::json& d = report[key][id];
            const nlohmann::json& b = d["best"];
            // A dash means no round here had a mission; 0 means there was one and no round counted
            // towards it.
            const std::string mission =
                d.contains("missionMet") ? std::to_string(d["missionMet"].get<int>()) : "-";
            // The coins column is the median, and the settings after it are those of the best
            // launch, enough to find that round again.
            out += fmt::format("{:<10} {:>6} {:>8} {:>9.0f} {:>9.0f} {:>9.0f} {:>7.0f} {:>8}  level {} "
                               "vehicle {} doll {} kit {} "
                               "power {} seed {}\n",
                               id, d["rounds"].get<int>(), d["scoredNothing"].get<int>(),
                               d["score"]["min"].get<double>(), d["score"]["median"].get<double>(),
                               d["score"]["max"].get<double>(), d["coins"]["median"].get<double>(), mission,
                               b["level"].get<int>(), b["vehicle"].get<int>(), b["doll"].get<int>(),
                               b["kit"].get<int>(), b["power"].get<double>(), b["seed"].get<std::uint64_t>());
        }
    };
    section("level", "levels");
    out += "\n";
    section("vehicle", "vehicles");
    out += fmt::format("\n{} rounds, {} failed, {} non-finite, {} hit the time limit",
                       report["rounds"].get<int>(), report["failures"].size(), report["nonFinite"].get<int>(),
                       report["hitTimeLimit"].get<int>());
    if (report["seconds"].is_number() && report["seconds"].get<double>() > 0.0)
        out += fmt::format(", {:.1f} s, {:.2f} rounds/s", report["seconds"].get<double>(),
                           report["roundsPerSecond"].get<double>());
    out += "\n";
    // Failures follow the totals, in index order, each with the command that plays it again.
    for (const auto& f : report["failures"])
        out += fmt::format("failed ({}): {}\n", f.value("reason", std::string()),
                           f.value("command", std::string()));
    return out;
}

} // namespace game
