#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/soft/RgbaImage.h"

namespace engine {

// Text drawn from a TrueType file into a picture: the colour everywhere, the glyphs' coverage as alpha,
// one line high from the font's ascent to its descent.
class SoftwareText {
public:
    SoftwareText();
    ~SoftwareText();

    // Empty for an unreadable font, an empty text or a picture wider than RgbaImage::kMaxSide. With
    // maxWidth above 0, only the characters that fit within it are drawn.
    RgbaImage render(const std::string& fontPath, float fontSize, Color4B color, const std::string& text,
                     float maxWidth = 0);

private:
    struct Font;
    Font* font(const std::string& path);  // loaded once; null (and remembered) when unreadable

    std::map<std::string, std::unique_ptr<Font>> m_fonts;
};

}  // namespace engine
