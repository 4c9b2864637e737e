#include "engine/soft/SoftwareText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "jni/Utf16.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

struct SoftwareText::Font {
    std::vector<unsigned char> bytes;  // stbtt reads the file in place
    stbtt_fontinfo info{};
};

namespace {
std::u32string codepoints(const std::string& utf8) {
    // The UTF-16 conversion already turns malformed input into U+FFFD; only pairs are left to join.
    const std::u16string units = utf8ToUtf16(utf8);
    std::u32string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size())
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00));
        else
            out.push_back(u);
    }
    return out;
}
}  // namespace

SoftwareText::SoftwareText() = default;
SoftwareText::~SoftwareText() = default;

SoftwareText::Font* SoftwareText::font(const std::string& path) {
    auto it = m_fonts.find(path);
    if (it != m_fonts.end()) return it->second.get();
    auto f = std::make_unique<Font>();
    auto data = FileUtils::getInstance()->getDataFromFile(path);
    bool ok = data && data->size() < static_cast<size_t>(INT_MAX);
    if (ok) f->bytes = std::move(*data);
    ok = ok && stbtt_GetNumberOfFonts(f->bytes.data()) > 0 &&
         stbtt_InitFont(&f->info, f->bytes.data(), stbtt_GetFontOffsetForIndex(f->bytes.data(), 0)) != 0;
    if (!ok) {
        ENGINE_LOG("Font %s: unreadable", path.c_str());
        f.reset();
    }
    return (m_fonts[path] = std::move(f)).get();
}

RgbaImage SoftwareText::render(const std::string& fontPath, float fontSize, Color4B color, const std::string& text,
                              float maxWidth) {
    Font* f = text.empty() || !(fontSize > 0) ? nullptr : font(fontPath);
    if (!f) return {};
    const stbtt_fontinfo* info = &f->info;
    // A point size names the em, as at 72 dots an inch.
    const float scale = stbtt_ScaleForMappingEmToPixels(info, std::fmin(fontSize, float(RgbaImage::kMaxSide)));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::ceil(ascent * scale));
    const int height = static_cast<int>(std::ceil((ascent - descent) * scale));

    const std::u32string chars = codepoints(text);
    std::vector<float> pens;  // where each glyph's origin lies on the line
    float pen = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(chars[i]), &advance, &bearing);
        if (maxWidth > 0 && pen + advance * scale > maxWidth) break;  // whole characters only
        pens.push_back(pen);
        pen += advance * scale;
        if (i + 1 < chars.size())
            pen += scale * stbtt_GetCodepointKernAdvance(info, static_cast<int>(chars[i]), static_cast<int>(chars[i + 1]));
        if (pen > RgbaImage::kMaxSide) break;
    }
    RgbaImage image = RgbaImage::blank(static_cast<int>(std::ceil(pen)), height);
    if (image.empty()) return image;

    std::vector<uint8_t> coverage(static_cast<size_t>(image.width) * image.height, 0);
    std::vector<uint8_t> glyph;
    for (size_t i = 0; i < pens.size(); ++i) {
        const int cp = static_cast<int>(chars[i]);
        const float shift = pens[i] - std::floor(pens[i]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(info, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw <= 0 || gh <= 0 || gw > RgbaImage::kMaxSide || gh > RgbaImage::kMaxSide) continue;
        glyph.assign(static_cast<size_t>(gw) * gh, 0);
        stbtt_MakeCodepointBitmapSubpixel(info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, cp);
        const int left = static_cast<int>(std::floor(pens[i])) + x0, top = baseline + y0;
        for (int y = std::max(0, -top); y < gh && top + y < image.height; ++y)
            for (int x = std::max(0, -left); x < gw && left + x < image.width; ++x) {
                uint8_t& c = coverage[static_cast<size_t>(top + y) * image.width + left + x];
                c = static_cast<uint8_t>(std::min(255, c + glyph[static_cast<size_t>(y) * gw + x]));
            }
    }
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = color.r, p[1] = color.g, p[2] = color.b;
            p[3] = static_cast<uint8_t>((coverage[static_cast<size_t>(y) * image.width + x] * color.a + 127) / 255);
        }
    return image;
}

}  // namespace engine
