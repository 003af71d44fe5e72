/*
 * Filters log lines by one global level and passes the rest to an installed sink, or to stderr
 * when there is none. LogCapture borrows both globals for its lifetime: it lowers the level to
 * Debug, collects lines through a sink, and puts the earlier level back at the end.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <vector>

namespace engine {
namespace {
LogLevel gLevel = LogLevel::Warning;
Log::Sink gSink;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::setSink(Sink sink) { gSink = std::move(sink); }

void Log::write(LogLevel level, std::string_view message) {
    if (level < gLevel) return;
    if (gSink) {
        gSink(level, message);
        return;
    }
    std::fprintf(stderr, "crashdoll %s: %.*s\n", levelName(level), static_cast<int>(message.size()),
                 message.data());
}

LogCapture::LogCapture() : previous_(Log::level()) {
    Log::setLevel(LogLevel::Debug);
    Log::setSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    // The sink holds this object's address, so it must go before lines_ does.
    Log::setSink({});
    Log::setLevel(previous_);
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
