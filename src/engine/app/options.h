#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace engine {

// What the command line can set for the engine. The game adds its own options beside these.
struct AppOptions {
    bool headless = false;
    bool verbose = false;
    std::string dataDir; // empty: the default location (or in memory when headless)
    std::uint64_t seed = 1;
    int frames = 0; // headless: stop after this many frames (0: the run decides)
    bool windowed = false;
    bool fullscreen = false;
    std::string lang;
    std::string host =
        "desktop"; // desktop: a skippable reward break; instant: videos complete at once; none: never
};

// Adds the engine's options to a command-line parser.
void addEngineOptions(CLI::App& cli, AppOptions& options);

// The option takes only whole numbers from 0 up, written as plain digits: "-1" would otherwise
// wrap to a huge unsigned value, and "1e3" or "" would be read as something nobody typed.
void requireWholeNumber(CLI::Option& option);

// Every option of the parser that takes values refuses an empty one ("--level ''" is not level 0).
void refuseEmptyValues(CLI::App& cli);

// Command-line errors exit with this code and one line on stderr.
constexpr int kUsageError = 2;

} // namespace engine
