/*
 * Picks the window's renderer: a probe runs first, and a window it reports as software-only skips
 * the accelerated attempt.
 */
#include "sdl/WindowGraphics.h"

#include "engine/core/Log.h"
#include "sdl/OpenGlProbe.h"
#include "sdl/SdlCanvasWindow.h"
#include "sdl/SdlGraphics.h"

namespace engine {

std::unique_ptr<Graphics> CreateWindowGraphics(SDL_Window* window, const Size& designSize) {
    if (!OpenGlProbe::onlySoftware(window)) {
        if (auto accelerated = SdlGraphics::createForWindow(window, designSize)) {
            ENGINE_LOG("Renderer: %s", accelerated->rendererName());
            return accelerated;
        }
    }
    // Also reached when the accelerated renderer could not be created; a null canvas makes
    // SdlPlatform::start fail.
    auto canvas = SdlCanvasWindow::create(window, designSize);
    if (canvas) ENGINE_LOG("Renderer: canvas (the engine's own)");
    return canvas;
}

}  // namespace engine
