/*
 * Draws into a software canvas of design size and copies the parts that changed, scaled and
 * letterboxed, onto the window's surface. Each beginRegion notes the canvas pixels its damage
 * covers; endFrame finishes the canvas, lets present copy the noted boxes and then forgets them.
 * The black bars around the picture are painted only when the surface has a new size or a box
 * spans the entire canvas.
 */
#include "sdl/SdlCanvasWindow.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Letterbox.h"
#include "sdl/EventSpace.h"

namespace engine {

// A fractional design size is cut to whole canvas pixels, so 640.9 becomes 640. The hint is set
// before present first asks for the window surface, because SDL reads it when it creates that
// surface.
std::unique_ptr<SdlCanvasWindow> SdlCanvasWindow::create(SDL_Window* window, const Size& designSize) {
    auto soft = SoftwareGraphics::create(static_cast<int>(designSize.width), static_cast<int>(designSize.height));
    if (!soft) {
        ENGINE_LOG("Canvas: %g x %g cannot be made", designSize.width, designSize.height);
        return nullptr;
    }
    // The window's own pixels, asked for without OpenGL, which SDL would otherwise set up to hold them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return std::unique_ptr<SdlCanvasWindow>(new SdlCanvasWindow(window, std::move(soft)));
}

Rect SdlCanvasWindow::beginRegion(const Rect& damage) {
    const SoftwareGraphics::Box changed = m_soft->covering(damage);
    if (!changed.empty()) m_changed.push_back(changed);
    return m_soft->beginRegion(damage);
}

void SdlCanvasWindow::endFrame() {
    m_soft->endFrame();
    present();
    m_changed.clear();
}

Vec2 SdlCanvasWindow::windowToDesign(float px, float py) const {
    return EventSpace::of(m_window, m_soft->designSize()).toDesign(px, py);
}

void SdlCanvasWindow::present() {
    SDL_Surface* screen = SDL_GetWindowSurface(m_window);
    if (!screen || (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)) return;
    const RgbaImage& canvas = m_soft->canvas();
    const int cw = canvas.width, ch = canvas.height;
    // The remembered size starts at 0 x 0, so the first surface presented counts as resized and
    // gets its bars.
    const bool resized = screen->w != m_shownWidth || screen->h != m_shownHeight;
    m_shownWidth = screen->w;
    m_shownHeight = screen->h;
    m_scaler.setGeometry(cw, ch, Letterbox::fit(m_soft->designSize(), screen->w, screen->h));
    const Letterbox& box = m_scaler.box();
    std::vector<SDL_Rect> shown;
    bool whole = resized;
    for (const SoftwareGraphics::Box& c : m_changed) whole = whole || (c.x1 - c.x0 >= cw && c.y1 - c.y0 >= ch);
    if (whole) {
        // The bars: black, painted whenever the whole picture is (a new size, an exposed window).
        const SDL_Rect bars[] = {{0, 0, screen->w, box.y},
                                 {0, box.y + box.height, screen->w, screen->h - box.y - box.height},
                                 {0, box.y, box.x, box.height},
                                 {box.x + box.width, box.y, screen->w - box.x - box.width, box.height}};
        for (const SDL_Rect& bar : bars) {
            // A 1440 x 1080 picture at x 240 in a 1920 x 1080 window has side bars 240 wide; the
            // top and bottom ones are 0 high and skipped.
            if (bar.w <= 0 || bar.h <= 0) continue;
            SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 0, 0, 0));
            shown.push_back(bar);
        }
    }
    const int pitch = cw * 4;
    for (const SoftwareGraphics::Box& c : m_changed) {
        const CanvasScaler::Span across = m_scaler.columnsReading(c.x0, c.x1);
        const CanvasScaler::Span down = m_scaler.rowsReading(c.y0, c.y1);
        if (across.empty() || down.empty()) continue;
        m_row.resize(static_cast<size_t>(across.end - across.begin));
        for (int y = down.begin; y < down.end; ++y) {
            m_scaler.scaleRow(canvas.pixels.data(), pitch, y, across.begin, across.end, m_row.data());
            // Rows are stepped by the surface's pitch, which may be more than width times pixel
            // size.
            auto* target = static_cast<uint8_t*>(screen->pixels) + y * screen->pitch;
            target += across.begin * screen->format->BytesPerPixel;
            // The scaled row is R, G, B, A in memory; the window's surface has a format of its
            // own.
            SDL_ConvertPixels(across.end - across.begin, 1, SDL_PIXELFORMAT_RGBA32, m_row.data(),
                              (across.end - across.begin) * 4, screen->format->format, target, screen->pitch);
        }
        shown.push_back(SDL_Rect{across.begin, down.begin, across.end - across.begin, down.end - down.begin});
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(m_window, shown.data(), static_cast<int>(shown.size()));
}

}  // namespace engine
