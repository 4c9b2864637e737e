#pragma once

#include "engine/base/Platform.h"
#include "engine/core/Geometry.h"
#include "sdl/WindowState.h"

struct SDL_Window;

namespace engine {

// The program's window: opened as it was left (size, fullscreen), never smaller than the picture
// stays legible at, with the program's icon; its state is written back when it closes.
namespace SdlWindow {
SDL_Window* open(const PlatformOptions& options, const Size& design, WindowState& windowed);
// After a size change: the size outside fullscreen is the one to come back to.
void noteResized(SDL_Window* window, WindowState& windowed);
void close(SDL_Window* window, WindowState& windowed);
}  // namespace SdlWindow

}  // namespace engine
