#pragma once

#include <memory>
#include <vector>

#include "engine/render/CanvasScaler.h"
#include "soft/CanvasPresenter.h"

namespace engine {

// The page's canvas: the engine's software renderer draws at design size, and what each frame changed
// is scaled onto the HTML canvas as it ends, whoever runs the frames (the page's timers, or a script
// run). The canvas's backing store follows its size on the page in device pixels (a phone's screen, a
// resize, a rotation), so the browser never stretches the picture: whole multiples are sharp blocks,
// other sizes area-averaged, as on the desktop's window.
class CanvasGraphics : public CanvasPresenter {
public:
    // Null when the renderer cannot be made at that size.
    static std::unique_ptr<CanvasGraphics> create(int pixelWidth, int pixelHeight);
    ~CanvasGraphics() override;

    Rect beginRegion(const Rect& damage) override;
    void endFrame() override;
    // A point of the canvas's backing store to design points.
    Vec2 windowToDesign(float px, float py) const override;

    // The backing store at a new size (the page measured the canvas): the whole picture shown again.
    void fit(int width, int height);

private:
    struct Box {  // renderer pixels [x0, x1) x [y0, y1), rows from the top
        int x0, y0, x1, y1;
    };
    explicit CanvasGraphics(std::unique_ptr<SoftwareGraphics> soft) : CanvasPresenter(std::move(soft)) {}
    void show(const Box& changed);

    CanvasScaler m_scaler;
    std::vector<Box> m_changed;     // what this frame redraws
    std::vector<uint32_t> m_shown;  // one changed area, scaled, on its way to the canvas
};

}  // namespace engine
