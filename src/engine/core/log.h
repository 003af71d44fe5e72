#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Log lines go to stderr. A normal run shows warnings and errors only; --verbose shows everything.
// Tests can install a sink to capture what was logged.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    static void setSink(Sink sink); // empty sink restores stderr
    static void write(LogLevel level, std::string_view message);

    template <typename... Args> static void debug(fmt::format_string<Args...> f, Args&&... args) {
        if (level() <= LogLevel::Debug) write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void info(fmt::format_string<Args...> f, Args&&... args) {
        if (level() <= LogLevel::Info) write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void warn(fmt::format_string<Args...> f, Args&&... args) {
        if (level() <= LogLevel::Warning)
            write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void error(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;

private:
    std::vector<std::string> lines_;
    LogLevel previous_;
};

} // namespace engine
