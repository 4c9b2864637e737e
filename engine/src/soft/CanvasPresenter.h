#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/soft/SoftwareGraphics.h"

namespace engine {

// Graphics that draw with the engine's own software renderer at design size, pixel for pixel as a
// headless run draws, and then show what each frame changed somewhere else: a window without a
// hardware renderer, the page's canvas. A subclass says only where the pixels go and how a point there
// maps back to the design.
class CanvasPresenter : public Graphics {
public:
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
    void fillRect(const Rect& rect, Color4B color) override { m_soft->fillRect(rect, color); }
    void drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                     uint8_t opacity) override {
        m_soft->drawTexture(texture, texRect, rotated, dest, opacity);
    }
    void pushClip(const Rect& rect) override { m_soft->pushClip(rect); }
    void popClip() override { m_soft->popClip(); }
    bool saveScreenshot(const std::string& pngPath) override { return m_soft->saveScreenshot(pngPath); }
    uint32_t readPixel(int x, int y) const override { return m_soft->readPixel(x, y); }
    unsigned frameCount() const override { return m_soft->frameCount(); }

protected:
    explicit CanvasPresenter(std::unique_ptr<SoftwareGraphics> soft) : m_soft(std::move(soft)) {}

    std::unique_ptr<SoftwareGraphics> m_soft;
};

}  // namespace engine
