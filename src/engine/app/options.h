#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Everything the command line can set. Later layers add their fields here.
struct AppOptions {
    bool headless = false;
    bool verbose = false;
    std::string dataDir;           // empty: the default location (or in memory when headless)
    std::uint64_t seed = 1;
    int frames = 0;                // headless: stop after this many frames (0: the run decides)
    bool windowed = false;
    bool fullscreen = false;
    std::string lang;
};

// Parses argv. Returns an exit code when the program should stop at once (--help, --version or a
// bad option), nothing when it should run.
std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& options);

} // namespace engine
