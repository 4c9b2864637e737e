#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/CanvasScaler.h"
#include "soft/CanvasPresenter.h"

struct SDL_Window;

namespace engine {

// A window without a hardware renderer: the engine's own canvas of design size, drawn as headless runs
// and the browser draw it, and each frame's changed pixels copied onto the window's surface, scaled.
class SdlCanvasWindow : public CanvasPresenter {
public:
    // Null when the canvas cannot be made at that size.
    static std::unique_ptr<SdlCanvasWindow> create(SDL_Window* window, const Size& designSize);

    Rect beginRegion(const Rect& damage) override;
    void endFrame() override;
    Vec2 windowToDesign(float px, float py) const override;

private:
    SdlCanvasWindow(SDL_Window* window, std::unique_ptr<SoftwareGraphics> soft)
        : CanvasPresenter(std::move(soft)), m_window(window) {}
    void present();  // the canvas pixels this frame changed, onto the window

    SDL_Window* m_window;
    std::vector<SoftwareGraphics::Box> m_changed;  // canvas pixels redrawn this frame
    CanvasScaler m_scaler;                         // the canvas onto the window's letterboxed picture
    std::vector<uint32_t> m_row;                   // present's scratch: one window row in the canvas's layout
    int m_shownWidth = 0, m_shownHeight = 0;       // the window surface last presented to
};

}  // namespace engine
