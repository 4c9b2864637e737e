#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

// A surface as PNG bytes in memory, so that a file is only written once the whole picture is there.
bool EncodePng(SDL_Surface* surface, std::vector<uint8_t>& png);

}  // namespace engine
