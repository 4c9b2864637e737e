/*
 * Takes a snapshot of a window's sizes, stale after a resize, and maps event positions through
 * pixels to design points.
 */
#include "sdl/EventSpace.h"

#include <SDL.h>

#include "engine/render/Letterbox.h"

namespace engine {

EventSpace EventSpace::of(SDL_Window* window, const Size& design) {
    EventSpace space;
    space.design = design;
    SDL_GetWindowSize(window, &space.unitWidth, &space.unitHeight);
    SDL_GetWindowSizeInPixels(window, &space.pixelWidth, &space.pixelHeight);
    return space;
}

Vec2 EventSpace::toDesign(float x, float y) const {
    // Guards the divisions below; such a window yields the origin.
    if (unitWidth <= 0 || unitHeight <= 0) return {};
    // With 800 units across 1600 pixels, x = 100 becomes pixel 200 before the fit is undone.
    return Letterbox::fit(design, pixelWidth, pixelHeight)
        .toDesign(x * static_cast<float>(pixelWidth) / static_cast<float>(unitWidth),
                  y * static_cast<float>(pixelHeight) / static_cast<float>(unitHeight));
}

}  // namespace engine
