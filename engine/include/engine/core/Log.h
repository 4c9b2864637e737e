#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style debug log to standard error. Tests install a sink to read what was logged.
class Log {
public:
    using Sink = std::function<void(const std::string& tag, const std::string& line)>;

    static void write(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void setSink(Sink sink);  // empty sink: back to standard error
    static void setQuiet(bool quiet);
};

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

#define ENGINE_LOG(...) ::engine::Log::write("brickbox", __VA_ARGS__)
