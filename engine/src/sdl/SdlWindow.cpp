#include "sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool isFullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
bool isMinimized(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }

std::vector<Rect> displayBounds() {
    std::vector<Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0)
            displays.emplace_back(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                                  static_cast<float>(r.h));
    }
    return displays;
}

void setIcon(SDL_Window* window, const std::string& path) {
    if (path.empty()) return;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        ENGINE_LOG("Window: no icon (%s)", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

SDL_Window* SdlWindow::open(const PlatformOptions& options, const Size& design, WindowState& windowed) {
    windowed = WindowState::load();
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Size usableSize(static_cast<float>(usable.w), static_cast<float>(usable.h));
    const Size size = windowed.openingSize(design, usableSize);
    windowed.width = static_cast<int>(size.width);
    windowed.height = static_cast<int>(size.height);
    windowed.forgetPlaceOffEvery(displayBounds());
    const int x = windowed.placed ? windowed.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = windowed.placed ? windowed.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (windowed.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, windowed.width, windowed.height, flags);
    if (!window) {
        ENGINE_LOG("Window: %s", SDL_GetError());
        return nullptr;
    }
    const Size least = WindowState::minimumSize(design, usableSize);
    SDL_SetWindowMinimumSize(window, static_cast<int>(least.width), static_cast<int>(least.height));
    setIcon(window, options.iconPath);
    return window;
}

void SdlWindow::notePlacement(SDL_Window* window, WindowState& windowed) {
    if (!window || isFullscreen(window) || isMinimized(window)) return;
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    windowed.placed = true;
}

void SdlWindow::close(SDL_Window* window, WindowState& windowed) {
    if (!window) return;
    windowed.fullscreen = isFullscreen(window);
    notePlacement(window, windowed);
    windowed.save();
    SDL_DestroyWindow(window);
}

}  // namespace engine
