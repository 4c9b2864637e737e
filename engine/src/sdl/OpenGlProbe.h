#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// Whether OpenGL here is only a software rasteriser (Mesa's llvmpipe and the like). For a board that
// redraws a few cells a second, the engine's own canvas is then far lighter: loading that stack
// alone costs some 90 MB and tens of milliseconds.
class OpenGlProbe {
public:
    // Answers before any OpenGL is loaded, from the devices and the display server: Mesa renders in
    // hardware only through a GPU device and, on X11, a server that offers direct rendering.
    static bool onlySoftware(SDL_Window* window);
    // Whether an accelerated renderer that was created anyway draws through a software OpenGL.
    // BRICKBOX_RENDERER=software or accelerated overrides both answers (to measure either).
    static bool isSoftware(SDL_Renderer* renderer);
};

}  // namespace engine
