#include "browser/CanvasGraphics.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

extern "C" {
// The page measured the canvas anew (web page code calls this through the observer set up below).
EMSCRIPTEN_KEEPALIVE void brickbox_canvas_fit(engine::CanvasGraphics* graphics, int width, int height) {
    graphics->fit(width, height);
}
}

// The canvas is the page's (Module.canvas). Its size in device pixels, its CSS box times the scale
// factor, is read now and whenever either changes: a resize of the canvas (a ResizeObserver, or the
// window's resize where there is none) or a new scale factor (a zoom, another screen). The observer's
// own device-pixel box is not used: under a phone's emulation Chromium reports it in CSS pixels.
EM_JS(void, brickbox_canvas_watch, (void* graphics), {
    const canvas = Module.canvas;
    if (!canvas) return;
    Module.brickboxCanvasContext = canvas.getContext("2d");
    let fitted = false;
    const measured = () => {
        const r = canvas.getBoundingClientRect();
        const scale = window.devicePixelRatio || 1;
        const width = Math.round(r.width * scale), height = Math.round(r.height * scale);
        if (width <= 0 || height <= 0 || (fitted && width == canvas.width && height == canvas.height)) return;
        fitted = true;
        _brickbox_canvas_fit(graphics, width, height);
    };
    let scaleQuery = null;
    const watchScale = () => {
        if (scaleQuery) scaleQuery.removeEventListener("change", rescaled);
        scaleQuery = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
        scaleQuery.addEventListener("change", rescaled);
    };
    const rescaled = () => {
        watchScale();
        measured();
    };
    measured();
    watchScale();
    const observer = typeof ResizeObserver == "function" ? new ResizeObserver(measured) : null;
    if (observer) observer.observe(canvas);
    window.addEventListener("resize", measured);
    Module.brickboxCanvasUnwatch = () => {
        if (observer) observer.disconnect();
        window.removeEventListener("resize", measured);
        scaleQuery.removeEventListener("change", rescaled);
    };
});

EM_JS(void, brickbox_canvas_unwatch, (), {
    if (Module.brickboxCanvasUnwatch) Module.brickboxCanvasUnwatch();
    Module.brickboxCanvasUnwatch = null;
});

// A new backing store, black where the picture leaves bars.
EM_JS(void, brickbox_canvas_resize, (int width, int height), {
    const canvas = Module.canvas;
    const context = Module.brickboxCanvasContext;
    if (!canvas || !context) return;
    canvas.width = width;
    canvas.height = height;
    context.fillStyle = "#000";
    context.fillRect(0, 0, width, height);
});

// One area of the backing store: one copy out of the program's memory, read afresh since it may have grown.
EM_JS(void, brickbox_canvas_put, (const void* pixels, int width, int height, int x, int y), {
    const context = Module.brickboxCanvasContext;
    if (!context) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), x, y);
});

namespace engine {

namespace {
// The design's shape as large as the backing store allows: the page already gives the canvas that
// shape, so the picture fills it, within a pixel. Where that is a whole multiple it is kept exact.
Letterbox filling(const Size& design, int width, int height) {
    Letterbox box;
    box.design = design;
    if (!(design.width > 0) || !(design.height > 0) || width <= 0 || height <= 0) return box;
    const double scale = std::min(width / static_cast<double>(design.width), height / static_cast<double>(design.height));
    const double multiple = std::round(scale);
    const double wholeWidth = design.width * multiple, wholeHeight = design.height * multiple;
    box.whole = multiple >= 1 && wholeWidth <= width && wholeHeight <= height &&
                (wholeWidth >= width - 1 || wholeHeight >= height - 1);
    const double used = box.whole ? multiple : scale;
    box.width = std::clamp(static_cast<int>(std::lround(design.width * used)), 1, width);
    box.height = std::clamp(static_cast<int>(std::lround(design.height * used)), 1, height);
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}
}  // namespace

std::unique_ptr<CanvasGraphics> CanvasGraphics::create(int pixelWidth, int pixelHeight) {
    auto soft = SoftwareGraphics::create(pixelWidth, pixelHeight);
    if (!soft) return nullptr;
    std::unique_ptr<CanvasGraphics> graphics(new CanvasGraphics(std::move(soft)));
    brickbox_canvas_watch(graphics.get());
    return graphics;
}

CanvasGraphics::~CanvasGraphics() { brickbox_canvas_unwatch(); }

void CanvasGraphics::fit(int width, int height) {
    // Within what a canvas of every browser holds: a larger one is shown at the largest, stretched.
    const double over = std::max(width, height) / static_cast<double>(RgbaImage::kMaxSide);
    if (over > 1) {
        width = std::max(1, static_cast<int>(width / over));
        height = std::max(1, static_cast<int>(height / over));
    }
    brickbox_canvas_resize(width, height);
    const RgbaImage& canvas = m_soft->canvas();
    m_scaler.setGeometry(canvas.width, canvas.height, filling(m_soft->designSize(), width, height));
    show({0, 0, canvas.width, canvas.height});
}

Rect CanvasGraphics::beginRegion(const Rect& damage) {
    // The renderer's pixels the region may change: every pixel the damage touches.
    const RgbaImage& canvas = m_soft->canvas();
    const Size design = m_soft->designSize();
    const float sx = canvas.width / design.width, sy = canvas.height / design.height;
    auto within = [](float v, int limit) { return static_cast<int>(std::fmin(std::fmax(v, 0.0f), float(limit))); };
    const float left = damage.minX() * sx, top = (design.height - damage.maxY()) * sy;
    m_changed.push_back({within(std::floor(left), canvas.width), within(std::floor(top), canvas.height),
                         within(std::ceil(left + damage.size.width * sx), canvas.width),
                         within(std::ceil(top + damage.size.height * sy), canvas.height)});
    return m_soft->beginRegion(damage);
}

void CanvasGraphics::endFrame() {
    m_soft->endFrame();
    for (const Box& changed : m_changed) show(changed);
    m_changed.clear();
}

void CanvasGraphics::show(const Box& changed) {
    const CanvasScaler::Span across = m_scaler.columnsReading(changed.x0, changed.x1);
    const CanvasScaler::Span down = m_scaler.rowsReading(changed.y0, changed.y1);
    if (across.empty() || down.empty()) return;
    const int width = across.end - across.begin, height = down.end - down.begin;
    m_shown.resize(static_cast<size_t>(width) * height);
    const RgbaImage& canvas = m_soft->canvas();
    for (int y = down.begin; y < down.end; ++y)
        m_scaler.scaleRow(canvas.pixels.data(), canvas.width * 4, y, across.begin, across.end,
                          m_shown.data() + static_cast<size_t>(y - down.begin) * width);
    brickbox_canvas_put(m_shown.data(), width, height, across.begin, down.begin);
}

Vec2 CanvasGraphics::windowToDesign(float px, float py) const {
    const Letterbox& box = m_scaler.box();
    return box.width > 0 ? box.toDesign(px, py) : m_soft->windowToDesign(px, py);
}

}  // namespace engine
