#pragma once
// The engine's log: every line kept in order, with a level. Game code writes plain
// developer lines; the engine adds warnings and errors. Nothing reacts to a line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class LogLevel { info, warning, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

std::string_view to_string(LogLevel level);

class Log {
public:
    void info(std::string text) { write(LogLevel::info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::error, std::move(text)); }
    void write(LogLevel level, std::string text);

    const std::vector<LogLine>& lines() const { return lines_; }
    std::size_t count(LogLevel level) const;
    // True when some line equals text exactly.
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

    // Echo lines of at least this level to stderr as they are written (off by default).
    void set_echo(bool on, LogLevel from = LogLevel::warning) { echo_ = on; echo_from_ = from; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
    LogLevel echo_from_ = LogLevel::warning;
};

}  // namespace qx
