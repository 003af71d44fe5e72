/*
 * Supplies the current time from one replaceable source and converts it to and from calendar text.
 * now() asks the source if one is set and the system clock otherwise; startAt() installs a source
 * that adds a fixed offset. Both parsers share readStamp() for the form and range checks, then
 * differ in how they read the fields: parseLocal() in the machine's time zone, parse() as UTC, the
 * reverse of format().
 */
#include "engine/time/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
// A function-local static is built on first use, so the clock also works when called during static
// initialisation.
WallClock::Source& source() {
    static WallClock::Source s;
    return s;
}
} // namespace

std::int64_t WallClock::now() {
    if (const Source& s = source()) return s();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::setSource(Source s) { source() = std::move(s); }

void WallClock::startAt(std::int64_t seconds) {
    // Any earlier source must go first, or now() would include its shift. With the system at 5000
    // and 8000 asked for, the offset is 3000, and ten seconds later the clock reads 8010.
    useSystemClock();
    const std::int64_t offset = seconds - now();
    setSource([offset] {
        using namespace std::chrono;
        // Reads the system clock directly: now() would call this very source again without end.
        return duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count() + offset;
    });
}

WallClock::LocalDate WallClock::localDate(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {1970, 1, 1};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {
// A date and time of day as written in a fixed form.
struct Stamp {
    std::chrono::year_month_day ymd;
    int h = 0, m = 0, s = 0;
};

// Reads exactly `form` ('d' a digit, anything else itself): a fixed width form is read digit by
// digit, so nothing a damaged store or a mistyped option holds can make the reading run past the
// text or accept a half-written or impossible value.
std::optional<Stamp> readStamp(std::string_view text, std::string_view form) {
    // Equal lengths make every index below valid in both texts.
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == 'd' ? !digit : text[i] != form[i]) return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    using namespace std::chrono;
    // Both forms put the fields at the same offsets: in 2026-12-25T04:30:00Z the month starts at
    // 5, the day at 8 and the hour at 11.
    Stamp st{year_month_day{year(num(0, 4)), month(static_cast<unsigned>(num(5, 2))),
                            day(static_cast<unsigned>(num(8, 2)))},
             num(11, 2), num(14, 2), num(17, 2)};
    // ok() refuses dates such as 2026-02-30, and a seconds value of 60 is refused too.
    if (!st.ymd.ok() || st.h > 23 || st.m > 59 || st.s > 59) return std::nullopt;
    return st;
}
} // namespace

std::optional<std::int64_t> WallClock::parseLocal(std::string_view text) {
    // The same fixed form as the stored one, without the zone letter.
    const auto st = readStamp(text, "dddd-dd-ddTdd:dd:dd");
    if (!st) return std::nullopt;
    std::tm local{};
    local.tm_year = static_cast<int>(st->ymd.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(st->ymd.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(st->ymd.day()));
    local.tm_hour = st->h;
    local.tm_min = st->m;
    local.tm_sec = st->s;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::string WallClock::format(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds t{std::chrono::seconds(seconds)};
    // Rounds down, not towards zero, so times before 1970 keep a positive time of day: -1 gives
    // 1969-12-31 and 23:59:59.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

std::optional<std::int64_t> WallClock::parse(std::string_view text) {
    const auto st = readStamp(text, "dddd-dd-ddTdd:dd:ddZ");
    if (!st) return std::nullopt;
    using namespace std::chrono;
    // Plain UTC arithmetic, independent of the machine's time zone: 04:30:00 adds 16200 seconds to
    // the day's midnight.
    const sys_seconds t = sys_days(st->ymd) + hours(st->h) + minutes(st->m) + seconds(st->s);
    return t.time_since_epoch().count();
}

} // namespace engine
