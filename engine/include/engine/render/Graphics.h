#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return m_width; }
    int height() const { return m_height; }

protected:
    Texture(int w, int h) : m_width(w), m_height(h) {}

private:
    int m_width, m_height;
};

// The drawing target. Everything here is in design points (origin bottom-left); the backend shows the
// design area letterboxed in its pixels (Letterbox).
class Graphics {
public:
    virtual ~Graphics() = default;

    virtual std::shared_ptr<Texture> createTexture(const std::vector<unsigned char>& encodedImage) = 0;
    // A texture holding the text, or null (unreadable font, empty text). size receives its extent in points.
    // With maxWidth above 0 only the characters that fit in that many points are drawn.
    virtual std::shared_ptr<Texture> renderText(const std::string& fontPath, float fontSize, Color4B color,
                                                const std::string& text, float maxWidth, Size& size) = 0;

    virtual void setDesignSize(const Size& size) = 0;
    virtual Size designSize() const = 0;
    // Where the target keeps its pixels between frames, only damaged regions need drawing again.
    virtual bool keepsPixels() const = 0;

    // Drawing is clipped to damage, which is cleared first. Returns the area whose nodes must be drawn
    // again: a little larger, as drawing rounds positions to pixels.
    virtual Rect beginFrame(const Rect& damage) = 0;
    // Within a frame: go on to another damaged region, cleared and clipped like the first.
    virtual Rect beginRegion(const Rect& damage) = 0;
    virtual void fillRect(const Rect& rect, Color4B color) = 0;
    // texRect: pixels in the texture (unrotated extent); rotated: stored 90 degrees clockwise.
    virtual void drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                             uint8_t opacity) = 0;
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    virtual bool saveScreenshot(const std::string& pngPath) = 0;
    // Read-back of the drawn output, rows from the top: 0xAARRGGBB, 0 outside it or where the target keeps
    // no pixels of its own (a window drawn directly).
    virtual uint32_t readPixel(int x, int y) const = 0;
    // Design point of a window pixel, for mouse and finger positions.
    virtual Vec2 windowToDesign(float px, float py) const = 0;
    virtual unsigned frameCount() const = 0;  // frames actually drawn
};

}  // namespace engine
