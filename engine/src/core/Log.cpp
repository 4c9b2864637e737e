#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
struct LogState {
    Log::Sink sink;
    bool quiet = false;
};
LogState& state() {
    static LogState s;
    return s;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

void Log::write(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    LogState& s = state();
    if (s.sink) s.sink(tag, line);
    if (!s.quiet) std::fprintf(stderr, "D/%s: %s\n", tag, line.c_str());
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setQuiet(bool quiet) { state().quiet = quiet; }

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

}  // namespace engine
