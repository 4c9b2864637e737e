#include "browser/CanvasGraphics.h"

#include <emscripten.h>

// The canvas is the page's (Module.canvas); its backing store holds the renderer's pixels one to one,
// and CSS scales it to the viewport.
EM_JS(void, brickbox_canvas_resize, (int width, int height), {
    const canvas = Module.canvas;
    if (!canvas) return;
    canvas.width = width;
    canvas.height = height;
    Module.brickboxCanvasContext = canvas.getContext("2d");
});

// The whole canvas at once: one copy out of the program's memory, read afresh since it may have grown.
EM_JS(void, brickbox_canvas_put, (const unsigned char* pixels, int width, int height), {
    const context = Module.brickboxCanvasContext;
    if (!context) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

namespace engine {

std::unique_ptr<CanvasGraphics> CanvasGraphics::create(int pixelWidth, int pixelHeight) {
    auto soft = SoftwareGraphics::create(pixelWidth, pixelHeight);
    if (!soft) return nullptr;
    brickbox_canvas_resize(pixelWidth, pixelHeight);
    return std::unique_ptr<CanvasGraphics>(new CanvasGraphics(std::move(soft)));
}

void CanvasGraphics::endFrame() {
    m_soft->endFrame();
    const RgbaImage& canvas = m_soft->canvas();
    brickbox_canvas_put(canvas.pixels.data(), canvas.width, canvas.height);
}

}  // namespace engine
