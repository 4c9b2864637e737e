#include "assets/AtlasFrame.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

bool isAtlasCoordinate(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxAtlasCoordinate; }

std::string makeAtlasFrame(const float r[4], const float offset[2], const float source[2], bool rotated,
                           AtlasDescription::Frame& frame) {
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0) return "negative frame";
    if (source[0] < 0 || source[1] < 0) return "negative sourceSize";
    frame.rect = Rect(r[0], r[1], r[2], r[3]);
    frame.rotated = rotated;
    frame.offset = Vec2(offset[0], offset[1]);
    frame.sourceSize = Size(source[0], source[1]);
    return {};
}

void keepAtlasFrame(AtlasDescription& atlas, AtlasDescription::Frame&& frame, const std::string& problem,
                    const std::string& atlasName) {
    if (problem.empty())
        atlas.frames.push_back(std::move(frame));
    else
        ENGINE_LOG("Atlas %s: frame %s skipped (%s)", atlasName.c_str(), frame.name.c_str(), problem.c_str());
}

}  // namespace engine
