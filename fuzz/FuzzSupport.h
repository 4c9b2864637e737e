#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shared by the fuzz targets: a private writable folder and a silent log, set up once per process.
namespace fuzz {

// "brickbox-fuzz-XXXXXX/" in the system's temporary folder, created on first use, made the engine's
// writable directory and removed at exit.
const std::string& scratchDir();
void silenceLog();
// The headless platform with the program's asset set, for targets that load pictures or build nodes.
void startHeadless();
void writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
