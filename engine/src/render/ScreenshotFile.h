#pragma once

#include <string>
#include <vector>

namespace engine {

// An encoded screenshot onto its file, whatever drew it: written beside the file and renamed over it, so
// that a full disk leaves no part of a picture. A device or a folder there is not a picture's place.
// False, with one log line, when the file is not written.
bool writeScreenshotFile(const std::string& path, const std::vector<unsigned char>& png);

}  // namespace engine
