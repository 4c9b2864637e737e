#pragma once

#include <memory>
#include <vector>

#include "engine/render/CanvasScaler.h"
#include "engine/soft/SoftwareGraphics.h"

namespace engine {

// The page's canvas: the engine's software renderer draws at design size, and what each frame changed
// is scaled onto the HTML canvas as it ends, whoever runs the frames (the page's timers, or a script
// run). The canvas's backing store follows its size on the page in device pixels (a phone's screen, a
// resize, a rotation), so the browser never stretches the picture: whole multiples are sharp blocks,
// other sizes area-averaged, as on the desktop's window.
class CanvasGraphics : public Graphics {
public:
    // Null when the renderer cannot be made at that size.
    static std::unique_ptr<CanvasGraphics> create(int pixelWidth, int pixelHeight);
    ~CanvasGraphics() override;

    std::shared_ptr<Texture> createTexture(const std::vector<unsigned char>& encodedImage) override {
        return m_soft->createTexture(encodedImage);
    }
    std::shared_ptr<Texture> renderText(const std::string& fontPath, float fontSize, Color4B color,
                                        const std::string& text, float maxWidth, Size& size) override {
        return m_soft->renderText(fontPath, fontSize, color, text, maxWidth, size);
    }
    void setDesignSize(const Size& size) override { m_soft->setDesignSize(size); }
    Size designSize() const override { return m_soft->designSize(); }
    bool keepsPixels() const override { return true; }
    Rect beginFrame(const Rect& damage) override { return beginRegion(damage); }
    Rect beginRegion(const Rect& damage) override;
    void fillRect(const Rect& rect, Color4B color) override { m_soft->fillRect(rect, color); }
    void drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                     uint8_t opacity) override {
        m_soft->drawTexture(texture, texRect, rotated, dest, opacity);
    }
    void pushClip(const Rect& rect) override { m_soft->pushClip(rect); }
    void popClip() override { m_soft->popClip(); }
    void endFrame() override;
    bool saveScreenshot(const std::string& pngPath) override { return m_soft->saveScreenshot(pngPath); }
    uint32_t readPixel(int x, int y) const override { return m_soft->readPixel(x, y); }
    // A point of the canvas's backing store to design points.
    Vec2 windowToDesign(float px, float py) const override;
    unsigned frameCount() const override { return m_soft->frameCount(); }

    // The backing store at a new size (the page measured the canvas): the whole picture shown again.
    void fit(int width, int height);

private:
    struct Box {  // renderer pixels [x0, x1) x [y0, y1), rows from the top
        int x0, y0, x1, y1;
    };
    explicit CanvasGraphics(std::unique_ptr<SoftwareGraphics> soft) : m_soft(std::move(soft)) {}
    void show(const Box& changed);

    std::unique_ptr<SoftwareGraphics> m_soft;
    CanvasScaler m_scaler;
    std::vector<Box> m_changed;     // what this frame redraws
    std::vector<uint32_t> m_shown;  // one changed area, scaled, on its way to the canvas
};

}  // namespace engine
