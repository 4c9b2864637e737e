#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// Where the design area sits in a window of pixels: the largest picture of the design's shape that
// fits, centred between bars. Whole multiples of the design size are kept where the window has room
// for one (each design pixel a square block, drawn sharp); a smaller window shows it shrunk, smoothly.
struct Letterbox {
    int x = 0, y = 0;            // the picture's top-left corner in window pixels
    int width = 0, height = 0;   // its extent in window pixels
    bool whole = false;          // a whole multiple: sharp blocks, no filtering
    Size design;

    static Letterbox fit(const Size& design, int windowWidth, int windowHeight);

    float scaleX() const { return design.width > 0 ? width / design.width : 0; }
    float scaleY() const { return design.height > 0 ? height / design.height : 0; }
    // A design point (origin bottom-left) in window pixels (origin top-left), and back.
    Vec2 toWindow(const Vec2& point) const;
    Vec2 toDesign(float px, float py) const;
};

}  // namespace engine
