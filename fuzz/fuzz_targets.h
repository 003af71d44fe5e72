#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The parsers of text the game stores or ships, each wrapped as one fuzz entry: it takes any bytes,
// must never crash, hang or trip a sanitizer, and returns 0. The libFuzzer programs in this folder
// call them; a normal test replays the inputs kept in fuzz/regressions/ through the same entries.
namespace crashfuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// The owned-items list as stored under "ShopItemOwned", read and extended.
int ownedItems(const std::uint8_t* data, std::size_t size);
// The best-score list as stored under "BestScore", read and updated.
int bestScores(const std::uint8_t* data, std::size_t size);
// An achievement's record as stored under its key ("progress:state"), read, advanced and collected.
int achievementRecord(const std::uint8_t* data, std::size_t size);
// A language pack's text, parsed over a fallback, with every text used as a format.
int languagePack(const std::uint8_t* data, std::size_t size);
// A content template's text: parsed, then built once without waking (every component factory).
int contentTemplate(const std::uint8_t* data, std::size_t size);
// A command line, its arguments separated by NUL bytes.
int dailyRecord(const std::uint8_t* data, std::size_t size);
int commandLine(const std::uint8_t* data, std::size_t size);

// The entry of a target by its name ("owned_items", "best_scores", "achievement_record", "daily_record",
// "language_pack", "content_template", "command_line"), or null.
Entry find(std::string_view name);

} // namespace crashfuzz
