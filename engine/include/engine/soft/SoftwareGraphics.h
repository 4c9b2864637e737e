#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/soft/RgbaImage.h"
#include "engine/soft/SoftwareText.h"

namespace engine {

// Graphics into a plain RGBA canvas, in integer arithmetic from the first pixel on: the same scene gives
// the same pixels on every target, so a browser and a headless run draw alike.
class SoftwareGraphics : public Graphics {
public:
    // Null when either side is not in 1 .. RgbaImage::kMaxSide. The design size starts as the canvas size.
    static std::unique_ptr<SoftwareGraphics> create(int pixelWidth, int pixelHeight);

    std::shared_ptr<Texture> createTexture(const std::vector<unsigned char>& encodedImage) override;
    std::shared_ptr<Texture> renderText(const std::string& fontPath, float fontSize, Color4B color,
                                        const std::string& text, float maxWidth, Size& size) override;
    void setDesignSize(const Size& size) override { m_design = size; }
    Size designSize() const override { return m_design; }
    bool keepsPixels() const override { return true; }
    Rect beginFrame(const Rect& damage) override { return beginRegion(damage); }
    Rect beginRegion(const Rect& damage) override;
    void fillRect(const Rect& rect, Color4B color) override;
    void drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                     uint8_t opacity) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& pngPath) override;
    Vec2 windowToDesign(float px, float py) const override;
    unsigned frameCount() const override { return m_frames; }

    const RgbaImage& canvas() const { return m_canvas; }
    uint32_t readPixel(int x, int y) const override;
    // The canvas at design size: itself when the sizes agree, else each design pixel's nearest.
    RgbaImage atDesignSize() const;

    struct Box {  // canvas pixels [x0, x1) x [y0, y1), rows from the top
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        Box intersection(const Box& o) const;
    };
    // Every pixel the rectangle touches, within the canvas: what a region begun there may change.
    Box covering(const Rect& r) const;

private:
    explicit SoftwareGraphics(RgbaImage canvas);
    Box placed(const Rect& r) const;     // where a fill or a picture goes, unclipped
    void applyClip();

    RgbaImage m_canvas;
    Size m_design;
    std::vector<Rect> m_clips;
    Box m_clip;
    SoftwareText m_text;
    unsigned m_frames = 0;
    std::vector<size_t> m_columns;  // drawTexture's scratch: source offset of each drawn column
};

}  // namespace engine
