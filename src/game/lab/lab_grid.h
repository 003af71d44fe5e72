#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The launches the crash lab plays: every combination of the lists, in a fixed order (level
// outermost, seed innermost), so that a round's index names the same launch on every machine.
struct LabGrid {
    std::vector<int> levels, vehicles, dolls, kits;
    std::vector<float> powers;
    std::vector<std::uint64_t> seeds;

    std::size_t size() const;
};

struct LabRound {
    std::size_t index = 0;
    int level = 0, vehicle = -1, doll = 0, kit = -1;
    float power = 1.0f;
    std::uint64_t seed = 0;
};

LabRound labRound(const LabGrid& grid, std::size_t index);

// A list of whole numbers: "3", "-1,0,9", "0-18", "-1-3", mixed ("0-2,7"), with "all" for every
// id of `all` ("all", "-1,all"). Ids stay in the order written, each once. Nothing for a malformed list, with
// the reason in `error`.
std::optional<std::vector<int>> parseIdList(const std::string& text, const std::vector<int>& all,
                                            std::string& error);
// A list of numbers such as "0.3,0.6,1"; every one within [lo, hi].
std::optional<std::vector<float>> parseNumberList(const std::string& text, float lo, float hi,
                                                  std::string& error);
// Seeds: whole numbers 0 or more, lists and ranges as for ids ("all" has no meaning here).
std::optional<std::vector<std::uint64_t>> parseSeedList(const std::string& text, std::string& error);

// "K/N" with 1 <= K <= N.
struct LabShard {
    std::size_t k = 1, n = 1;
    bool contains(std::size_t index) const { return index % n == k - 1; }
};
std::optional<LabShard> parseShard(const std::string& text);

// The shortest text that reads back as the same float ("0.3", not "0.300000012").
std::string powerText(float power);

// The arguments of the headless run that plays one round (without the program itself).
std::vector<std::string> roundArguments(const LabRound& round, const std::string& modsDir);

} // namespace game
