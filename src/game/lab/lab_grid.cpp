/*
 * Turns the text lists of a lab run into a grid of launches, and any index of that grid back into
 * one launch with its command-line arguments. The parsers share a strict whole-number reader and a
 * comma splitter; a malformed list yields no value and an explanation in the caller's error
 * string. Duplicates are removed before a list reaches the grid, so a repeated id does not play
 * twice. The order of the lists and of the digits in labRound decides what an index means.
 */
#include "game/lab/lab_grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace game {
namespace {

// A whole number written plainly: an optional minus and digits, nothing else, within int64.
bool wholeNumber(const std::string& text, long long& out) {
    // At most 18 characters keeps the value below the int64 limit of about 9.2e18, so strtoll
    // cannot overflow and needs no error check.
    if (text.empty() || text.size() > 18) return false;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// Keeps empty parts: "1,,2" gives three and an empty text gives one. The parsers then refuse the
// empty part, so stray commas are errors rather than being skipped.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::string shown(const std::string& text) { return text.size() > 24 ? text.substr(0, 24) + "..." : text; }

// Ranges are kept to a size a machine can play; a typo such as "0-100000000" is refused instead
// of filling the memory with launches.
constexpr long long kMaxListLength = 100000;

// "A" or "A-B" (each end may be negative: "-1-3" is -1 to 3), appended in order.
bool appendRange(const std::string& part, std::vector<long long>& out) {
    long long a = 0, b = 0;
    if (wholeNumber(part, a)) {
        out.push_back(a);
        return true;
    }
    // The search starts at the second character so that a leading minus is not taken for the
    // separator. In "-1-3" it finds the dash at position 2, giving -1 and 3; "-3--1" splits into
    // -3 and -1 the same way.
    const std::size_t dash = part.find('-', 1);
    // The limit counts both ends: "0-99999" is 100000 values and passes, "0-100000" is refused. It
    // is tested before the loop, so an oversized range adds nothing.
    if (dash == std::string::npos || !wholeNumber(part.substr(0, dash), a) ||
        !wholeNumber(part.substr(dash + 1), b) || b < a || b - a >= kMaxListLength)
        return false;
    for (long long v = a; v <= b; ++v) out.push_back(v);
    return true;
}

// `all`, when given, is what the word "all" stands for within the list ("-1,all").
std::optional<std::vector<long long>> parseWholeList(const std::string& text, std::string& error,
                                                     const std::vector<int>* all = nullptr) {
    std::vector<long long> values;
    for (const std::string& part : splitCommas(text)) {
        if (all && part == "all") {
            if (all->empty()) {
                error = "\"all\" names nothing: the catalogue has none";
                return std::nullopt;
            }
            values.insert(values.end(), all->begin(), all->end());
            continue;
        }
        // The total is checked again after each part, because several ranges that pass singly can
        // exceed the limit together.
        if (!appendRange(part, values) || static_cast<long long>(values.size()) > kMaxListLength) {
            error = "\"" + shown(text) + "\" is not a list such as 0-18, -1,0,9 or all";
            return std::nullopt;
        }
    }
    // Keeps the first of each repeated value in the order written, so "3,1,3" becomes 3, 1.
    // Sorting would change which launch an index names.
    std::vector<long long> unique;
    for (long long v : values)
        if (std::find(unique.begin(), unique.end(), v) == unique.end()) unique.push_back(v);
    return unique;
}

} // namespace

// One empty list makes the product 0, a grid with no rounds.
std::size_t LabGrid::size() const {
    return levels.size() * vehicles.size() * dolls.size() * kits.size() * powers.size() * seeds.size();
}

// Reads the index as a number whose digits each have their list's length as base. With 2 seeds and
// 3 powers, index 5 takes seed 5 % 2 = 1, leaves 2, then takes power 2 % 3 = 2 and leaves 0 for
// the rest. No list may be empty, as its length is a divisor, and the index should be below
// size(), since larger ones wrap round to earlier launches.
LabRound labRound(const LabGrid& g, std::size_t index) {
    LabRound r;
    r.index = index;
    std::size_t i = index;
    auto take = [&i](const auto& list) {
        const auto& v = list[i % list.size()];
        i /= list.size();
        return v;
    };
    // Innermost list first. Reordering these calls would give every index a different launch and
    // break agreement between machines that share a grid.
    r.seed = take(g.seeds);
    r.power = take(g.powers);
    r.kit = take(g.kits);
    r.doll = take(g.dolls);
    r.vehicle = take(g.vehicles);
    r.level = take(g.levels);
    return r;
}

std::optional<std::vector<int>> parseIdList(const std::string& text, const std::vector<int>& all,
                                            std::string& error) {
    auto values = parseWholeList(text, error, &all);
    if (!values) return std::nullopt;
    std::vector<int> out;
    for (long long v : *values) {
        // The bounds also make the narrowing to int below lossless.
        if (v < -1 || v > 1000000) {
            error = "\"" + shown(text) + "\" has the id " + std::to_string(v) + " (ids are -1 or more)";
            return std::nullopt;
        }
        out.push_back(static_cast<int>(v));
    }
    return out;
}

std::optional<std::vector<float>> parseNumberList(const std::string& text, float lo, float hi,
                                                  std::string& error) {
    std::vector<float> out;
    for (const std::string& part : splitCommas(text)) {
        // strtof sets errno only on failure, so an old ERANGE must be cleared first or it would
        // condemn a good number.
        errno = 0;
        char* end = nullptr;
        const float v = part.empty() ? NAN : std::strtof(part.c_str(), &end);
        // The end pointer must reach the end of the part, which refuses "0.5x". The finite test
        // catches "nan", which would slip past both range comparisons.
        if (part.empty() || end != part.c_str() + part.size() || errno == ERANGE || !std::isfinite(v) ||
            v < lo || v > hi) {
            error = "\"" + shown(text) + "\" is not a list of numbers from " + powerText(lo) + " to " +
                    powerText(hi) + " such as 0.3,0.6,1";
            return std::nullopt;
        }
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

std::optional<std::vector<std::uint64_t>> parseSeedList(const std::string& text, std::string& error) {
    // No id list is passed, so "all" is treated as an ordinary part and refused as malformed.
    auto values = parseWholeList(text, error);
    if (!values) return std::nullopt;
    std::vector<std::uint64_t> out;
    for (long long v : *values) {
        if (v < 0) {
            error = "\"" + shown(text) + "\" has a negative seed";
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint64_t>(v));
    }
    return out;
}

// K counts from 1: "2/4" passes and its shard holds indexes 1, 5, 9 and so on, while "0/4" and
// "5/4" are refused.
std::optional<LabShard> parseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    long long k = 0, n = 0;
    if (slash == std::string::npos || !wholeNumber(text.substr(0, slash), k) ||
        !wholeNumber(text.substr(slash + 1), n) || n < 1 || k < 1 || k > n)
        return std::nullopt;
    return LabShard{static_cast<std::size_t>(k), static_cast<std::size_t>(n)};
}

std::string powerText(float power) { return fmt::format("{}", power); }

// The power goes through powerText so that the run reads back exactly the same float. The round's
// index is not passed on, and the mods option is left out when no directory is given.
std::vector<std::string> roundArguments(const LabRound& r, const std::string& modsDir) {
    std::vector<std::string> args{"--headless",
                                  "--level",
                                  std::to_string(r.level),
                                  "--vehicle",
                                  std::to_string(r.vehicle),
                                  "--doll",
                                  std::to_string(r.doll),
                                  "--kit",
                                  std::to_string(r.kit),
                                  "--power",
                                  powerText(r.power),
                                  "--seed",
                                  std::to_string(r.seed)};
    if (!modsDir.empty()) {
        args.push_back("--mods");
        args.push_back(modsDir);
    }
    return args;
}

} // namespace game
