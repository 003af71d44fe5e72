/*
 * Declares the engine's command-line options and two checks that refuse bad values while the line
 * is parsed. Parsed values land directly in the AppOptions passed in, so that object must outlive
 * the parse. The check for empty values covers just the options present when it is called, so it
 * belongs after the last option has been added.
 */
#include "engine/app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace engine {

void requireWholeNumber(CLI::Option& option) {
    option.check(CLI::Validator(
        [](std::string& value) -> std::string {
            // The largest value, 18446744073709551615, has 20 digits, so longer text is refused
            // outright, even when it is only leading zeros.
            const bool digits =
                !value.empty() && value.size() <= 20 &&
                std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good number.
            errno = 0;
            if (digits && (std::strtoull(value.c_str(), nullptr, 10), errno != ERANGE)) return {};
            // Long junk is cut, so the message stays one readable line.
            const std::string shown = value.size() > 24 ? value.substr(0, 24) + "..." : value;
            return "expected a whole number from 0 to 18446744073709551615, not \"" + shown + "\"";
        },
        "WHOLE>=0"));
}

void refuseEmptyValues(CLI::App& cli) {
    for (CLI::Option* option : cli.get_options()) {
        if (option->get_type_size_max() <= 0) continue; // a flag
        option->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // all_of is true for an empty range, so an empty text counts as blank just as
                // spaces do.
                const bool blank = std::all_of(value.begin(), value.end(),
                                               [](unsigned char c) { return std::isspace(c) != 0; });
                return blank ? "needs a value, not an empty text" : std::string();
            },
            ""));
    }
}

void addEngineOptions(CLI::App& cli, AppOptions& o) {
    cli.set_version_flag("--version", std::string("crashdoll ") + CRASHDOLL_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window and print the result as JSON");
    cli.add_flag("-v,--verbose", o.verbose, "Log everything, not only warnings and errors");
    cli.add_option("--data-dir", o.dataDir, "Folder for the saved progress (created when missing)");
    requireWholeNumber(*cli.add_option("--seed", o.seed,
                                       "Seed of the game's randomness (the same seed plays the same round)"));
    requireWholeNumber(*cli.add_option("--frames", o.frames, "Headless: stop after this many frames"));
    auto* windowed = cli.add_flag("--windowed", o.windowed, "Start in a window");
    // Giving both flags is an error at parse time, whichever comes first.
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen")->excludes(windowed);
    cli.add_option("--host", o.host,
                   "How rewarded videos behave: desktop (a 15 s break, skippable after 5 s), instant, none")
        ->check(CLI::IsMember({"desktop", "instant", "none"}));
    cli.add_option("--lang", o.lang, "Language of the texts")
        ->check(CLI::IsMember({"en", "ru", "de", "es", "it"}));
}

} // namespace engine
