#pragma once

#include <string>
#include <vector>

// Runs the brickbox program headless and collects what it printed.
struct ProgramRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// With bothStreams, `out` holds standard output and standard error in the order they were written.
ProgramRun RunBrickbox(const std::vector<std::string>& args, const std::string& scriptText, bool bothStreams = false);
std::string TempDir();

// Offline, headless, host none: nothing listens on port 9, so the start-up chain hands over within a
// few frames.
std::vector<std::string> Headless(const std::string& dataDir);
