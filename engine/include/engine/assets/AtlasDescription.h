#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// The frames of a sprite atlas, read from its XML property-list description (texture-packer format 2)
// or from the JSON the asset generator writes beside it with the same entries (for the browser, which
// has no XML reader).
struct AtlasDescription {
    struct Frame {
        std::string name;
        Rect rect;             // place in the texture, with the unrotated size
        bool rotated = false;  // stored a quarter turn clockwise: it covers rect.size turned in the texture
        Vec2 offset;           // of the trimmed picture's centre from the source picture's centre
        Size sourceSize;       // the picture before trimming
    };

    std::string textureFileName;
    std::vector<Frame> frames;

    // Nullopt (one log line) when the text is not an atlas description; a frame with a missing or bad
    // entry is skipped with one log line. `name` only labels the log lines.
    static std::optional<AtlasDescription> parse(std::string_view xml, const std::string& name);
    // The same from the JSON form: {"frames": {name: {"frame": [x, y, w, h], "offset": [x, y],
    // "rotated": bool, "sourceSize": [w, h]}}, "metadata": {"format": 2, "textureFileName": text}}.
    static std::optional<AtlasDescription> parseJson(std::string_view json, const std::string& name);
};

}  // namespace engine
