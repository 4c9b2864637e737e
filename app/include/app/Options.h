#pragma once

#include <optional>
#include <string>

// A headless run's clock starts here, 2026-01-01 00:00:00 UTC, unless told otherwise: a fixed start makes
// headless runs repeatable. A window's starts at the real time of its launch.
constexpr double kHeadlessClockStart = 1767225600;

// The desktop program's command line.
struct Options {
    bool headless = false;
    std::string script;       // "-" for standard input
    std::string dataDir;
    std::string assetsDir;
    std::optional<double> clock;  // the frame clock's start; see kHeadlessClockStart
    std::string record;       // where the session's recording goes; empty for none
    std::string replay;       // a recording to play; empty for none
    std::string host;         // "jvm", "none", or empty for the default
    std::string configUrl;
    std::string backupUrl;
    std::string selector;     // "on", "off", or empty to keep the stored choice
    bool help = false;
    bool version = false;
};

// Parsed options, or nullopt with `error` set to one line naming the problem.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
