#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The calendar clock: whole seconds since 1970-01-01 00:00 UTC. Every rule that goes by the date or
// by real time across restarts reads it here and nowhere else, so one source set here (a test's
// fake clock, or a fixed start time given on the command line that then runs on) moves all of them
// together.
class WallClock {
public:
    using Source = std::function<std::int64_t()>;

    static std::int64_t now();
    // Replaces the system clock; an empty source goes back to it.
    static void setSource(Source source);
    static void useSystemClock() { setSource({}); }
    // The clock starts at `seconds` now and runs on with the system clock from there (--now).
    static void startAt(std::int64_t seconds);

    // A calendar date in the player's time zone.
    struct LocalDate {
        int year = 0;
        int month = 0; // 1..12
        int day = 0;   // 1..31
        friend auto operator<=>(const LocalDate&, const LocalDate&) = default;
    };
    static LocalDate localDate(std::int64_t seconds);
    // "YYYY-MM-DDTHH:MM:SS" read as local time; anything else, or a moment that does not exist,
    // reads as nothing.
    static std::optional<std::int64_t> parseLocal(std::string_view text);

    // The stored form of a wall-clock time, "2026-12-25T04:30:00Z" (UTC), and its reading back. Text
    // that is not exactly that form, or names no real moment, reads as nothing.
    static std::string format(std::int64_t seconds);
    static std::optional<std::int64_t> parse(std::string_view text);
};

} // namespace engine
