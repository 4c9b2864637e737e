#pragma once

#include <string>

#include "engine/assets/AtlasDescription.h"

namespace engine {

// Far beyond any texture; keeps later float-to-int conversions defined.
constexpr float kMaxAtlasCoordinate = 65536.0f;

// A number an atlas description may hold: finite and within kMaxAtlasCoordinate either way.
bool isAtlasCoordinate(double value);

// Empty when the numbers read from either description format make a frame (then set into `frame`),
// else what is wrong with them.
std::string makeAtlasFrame(const float rect[4], const float offset[2], const float sourceSize[2], bool rotated,
                           AtlasDescription::Frame& frame);

// Adds the frame to the atlas when problem is empty; else skips it with one log line naming it.
void keepAtlasFrame(AtlasDescription& atlas, AtlasDescription::Frame&& frame, const std::string& problem,
                    const std::string& atlasName);

}  // namespace engine
