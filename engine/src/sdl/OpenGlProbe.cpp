#include "sdl/OpenGlProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine {

namespace {
// BRICKBOX_RENDERER=software|accelerated, for measuring both; empty when unset.
std::string forcedRenderer() {
    const char* forced = std::getenv("BRICKBOX_RENDERER");
    return forced ? forced : "";
}

bool hasGpuDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

// An X server without DRI2, DRI3 or NVIDIA's GLX (Xvfb, Xvnc, a remote display) gets software GL.
// libX11 is loaded already by SDL's X11 driver; it is asked through SDL so that we do not link it.
bool x11WithoutDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool direct = !query;  // cannot tell: assume the usual desktop
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(info.info.x11.display, name, &opcode, &event, &error)) direct = true;
    }
    SDL_UnloadObject(x11);
    return !direct;
#else
    (void)window;
    return false;
#endif
}
}  // namespace

bool OpenGlProbe::onlySoftware(SDL_Window* window) {
    const std::string forced = forcedRenderer();
    if (!forced.empty()) return forced == "software";
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::strcmp(always, "0") != 0) return true;
    return !hasGpuDevice() || x11WithoutDirectRendering(window);
}

bool OpenGlProbe::isSoftware(SDL_Renderer* renderer) {
    if (forcedRenderer() == "accelerated") return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, software)) return true;
    return false;
}

}  // namespace engine
