#pragma once

#include <memory>

#include "engine/soft/SoftwareGraphics.h"

namespace engine {

// The page's canvas: the engine's software renderer, each frame that drew put on the HTML canvas as
// it ends, whoever runs the frames (the page's timers, or a script run).
class CanvasGraphics : public Graphics {
public:
    // Null when the renderer cannot be made at that size. The canvas' backing store is set to it.
    static std::unique_ptr<CanvasGraphics> create(int pixelWidth, int pixelHeight);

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
    Rect beginFrame(const Rect& damage) override { return m_soft->beginFrame(damage); }
    Rect beginRegion(const Rect& damage) override { return m_soft->beginRegion(damage); }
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
    Vec2 windowToDesign(float px, float py) const override { return m_soft->windowToDesign(px, py); }
    unsigned frameCount() const override { return m_soft->frameCount(); }

private:
    explicit CanvasGraphics(std::unique_ptr<SoftwareGraphics> soft) : m_soft(std::move(soft)) {}
    std::unique_ptr<SoftwareGraphics> m_soft;
};

}  // namespace engine
