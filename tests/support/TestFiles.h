#pragma once

#include <string>
#include <vector>

// Sets the program's files up for one in-process test: a fresh data folder (returned, with a trailing
// '/'), the real assets on the search path, a settings store reopened there, and the log captured into
// `log` instead of standard error.
std::string PrepareTestFiles(const char* folderPrefix, std::vector<std::string>& log);

// The whole file as bytes; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);
