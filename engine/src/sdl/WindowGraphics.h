#pragma once

#include <memory>

#include "engine/render/Graphics.h"

struct SDL_Window;

namespace engine {

// The window's graphics, its choice logged: SDL's accelerated renderer where OpenGL draws on a GPU, else
// the engine's own canvas (SdlCanvasWindow), which draws the pixels headless runs and the browser draw.
std::unique_ptr<Graphics> CreateWindowGraphics(SDL_Window* window, const Size& designSize);

}  // namespace engine
