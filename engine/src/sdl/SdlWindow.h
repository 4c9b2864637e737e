#pragma once

#include "engine/base/Platform.h"
#include "engine/core/Geometry.h"
#include "sdl/WindowState.h"

struct SDL_Window;

namespace engine {

// The program's window: opened as it was left (size, place, fullscreen), never smaller than the picture
// stays legible at unless the display is, with the program's icon; its state is written back when it
// closes.
namespace SdlWindow {
SDL_Window* open(const PlatformOptions& options, const Size& design, WindowState& windowed);
// After a size or place change: the size and place outside fullscreen are the ones to come back to.
void notePlacement(SDL_Window* window, WindowState& windowed);
void close(SDL_Window* window, WindowState& windowed);
}  // namespace SdlWindow

}  // namespace engine
