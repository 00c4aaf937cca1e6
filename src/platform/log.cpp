/*
 * Stores log lines in memory in order and optionally echoes them to stderr.
 */
#include "platform/log.hpp"

#include <algorithm>
#include <cstdio>

namespace qx {

std::string_view to_string(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string text) {
    // Levels compare in their order of declaration, info below warning below error.
    if (echo_ && level >= echo_from_) {
        // The copy adds the terminating null that a string_view does not promise.
        std::fprintf(stderr, "%s: %s\n", std::string(to_string(level)).c_str(), text.c_str());
    }
    // Moved last, since the echo above still reads text.
    lines_.push_back({level, std::move(text)});
}

std::size_t Log::count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

bool Log::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

}  // namespace qx
