#pragma once

#include "engine/core/Geometry.h"

struct SDL_Window;

namespace engine {

// A window as its events measure it. SDL gives mouse positions in window units, which a high-density
// display packs several pixels into, and finger positions as fractions of the window; the picture is
// fitted to its pixels.
struct EventSpace {
    Size design;
    int unitWidth = 0, unitHeight = 0;
    int pixelWidth = 0, pixelHeight = 0;

    static EventSpace of(SDL_Window* window, const Size& design);
    // A position in window units as a design point, where the picture drawn there shows it.
    Vec2 toDesign(float x, float y) const;
    Vec2 unitsOfFraction(float fx, float fy) const { return {fx * unitWidth, fy * unitHeight}; }
};

}  // namespace engine
