#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/CanvasScaler.h"
#include "engine/soft/SoftwareGraphics.h"

struct SDL_Window;

namespace engine {

// A window without a hardware renderer: the engine's own canvas of design size, drawn as headless runs
// and the browser draw it, and each frame's changed pixels copied onto the window's surface, scaled.
class SdlCanvasWindow : public Graphics {
public:
    // Null when the canvas cannot be made at that size.
    static std::unique_ptr<SdlCanvasWindow> create(SDL_Window* window, const Size& designSize);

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
    Vec2 windowToDesign(float px, float py) const override;
    unsigned frameCount() const override { return m_soft->frameCount(); }

private:
    SdlCanvasWindow(SDL_Window* window, std::unique_ptr<SoftwareGraphics> soft)
        : m_window(window), m_soft(std::move(soft)) {}
    void present();  // the canvas pixels this frame changed, onto the window

    SDL_Window* m_window;
    std::unique_ptr<SoftwareGraphics> m_soft;
    std::vector<SoftwareGraphics::Box> m_changed;  // canvas pixels redrawn this frame
    CanvasScaler m_scaler;                         // the canvas onto the window's letterboxed picture
    std::vector<uint32_t> m_row;                   // present's scratch: one window row in the canvas's layout
    int m_shownWidth = 0, m_shownHeight = 0;       // the window surface last presented to
};

}  // namespace engine
