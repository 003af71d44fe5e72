#include "engine/app/options.h"

#include <CLI/CLI.hpp>

namespace engine {

void addEngineOptions(CLI::App& cli, AppOptions& o) {
    cli.set_version_flag("--version", std::string("crashdoll ") + CRASHDOLL_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window and print the result as JSON");
    cli.add_flag("-v,--verbose", o.verbose, "Log everything, not only warnings and errors");
    cli.add_option("--data-dir", o.dataDir, "Folder for the saved progress (created when missing)");
    cli.add_option("--seed", o.seed, "Seed of the game's randomness (the same seed plays the same round)");
    cli.add_option("--frames", o.frames, "Headless: stop after this many frames")
        ->check(CLI::NonNegativeNumber);
    auto* windowed = cli.add_flag("--windowed", o.windowed, "Start in a window");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen")->excludes(windowed);
    cli.add_option("--host", o.host,
                   "How rewarded videos behave: desktop (a 15 s break, skippable after 5 s), instant, none")
        ->check(CLI::IsMember({"desktop", "instant", "none"}));
    cli.add_option("--lang", o.lang, "Language of the texts")
        ->check(CLI::IsMember({"en", "ru", "de", "es", "it"}));
}

} // namespace engine
