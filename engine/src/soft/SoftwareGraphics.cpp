#include "engine/soft/SoftwareGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "render/ScreenshotFile.h"

namespace engine {

namespace {
// Far enough outside any canvas that nothing there is drawn, near enough that products of two
// coordinates fit 64 bits; NaN lands here too.
constexpr float kFar = 1 << 24;

int64_t clampToPixel(float v) { return static_cast<int64_t>(std::fmin(std::fmax(v, -kFar), kFar)); }

class SoftTexture : public Texture {
public:
    explicit SoftTexture(RgbaImage image_) : Texture(image_.width, image_.height), image(std::move(image_)) {}
    RgbaImage image;
};

// Which of `from` source pixels the i-th of `to` drawn pixels shows: the one under its centre.
int64_t nearest(int64_t i, int64_t from, int64_t to) { return (2 * i + 1) * from / (2 * to); }

uint8_t mix(int source, int target, int alpha) { return static_cast<uint8_t>((source * alpha + target * (255 - alpha) + 127) / 255); }

// Source over target; alpha is the source's, already scaled by any opacity.
inline void blend(uint8_t* target, const uint8_t* source, int alpha) {
    if (alpha == 255) {
        std::memcpy(target, source, 3);
        target[3] = 255;
    } else if (alpha != 0) {
        for (int c = 0; c < 3; ++c) target[c] = mix(source[c], target[c], alpha);
        target[3] = static_cast<uint8_t>(alpha + (target[3] * (255 - alpha) + 127) / 255);
    }
}

// How many of the n pixels from `pixels` on are opaque before the first that is not: eight at a time
// while all eight are, as opaque runs are most of a frame.
size_t opaqueRun(const uint8_t* pixels, size_t n) {
    static constexpr uint8_t kOpaquePair[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t alphas;  // the alpha bits of two pixels, in this machine's byte order
    std::memcpy(&alphas, kOpaquePair, sizeof alphas);
    size_t i = 0;
    for (uint64_t words[4]; i + 8 <= n; i += 8) {
        std::memcpy(words, pixels + 4 * i, sizeof words);
        if ((words[0] & words[1] & words[2] & words[3] & alphas) != alphas) break;
    }
    while (i < n && pixels[4 * i + 3] == 255) ++i;
    return i;
}

// n pixels of one colour, as one loop the compiler can widen.
void fillSpan(uint8_t* target, size_t n, const uint8_t (&rgba)[4]) {
    for (size_t i = 0; i < n; ++i) std::memcpy(target + 4 * i, rgba, 4);
}
}  // namespace

SoftwareGraphics::Box SoftwareGraphics::Box::intersection(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::unique_ptr<SoftwareGraphics> SoftwareGraphics::create(int pixelWidth, int pixelHeight) {
    RgbaImage canvas = RgbaImage::blank(pixelWidth, pixelHeight);
    if (canvas.empty()) {
        ENGINE_LOG("Canvas %d x %d: not in 1 .. %d", pixelWidth, pixelHeight, RgbaImage::kMaxSide);
        return nullptr;
    }
    return std::unique_ptr<SoftwareGraphics>(new SoftwareGraphics(std::move(canvas)));
}

SoftwareGraphics::SoftwareGraphics(RgbaImage canvas)
    : m_canvas(std::move(canvas)),
      m_design(static_cast<float>(m_canvas.width), static_cast<float>(m_canvas.height)) {
    for (size_t i = 3; i < m_canvas.pixels.size(); i += 4) m_canvas.pixels[i] = 255;  // opaque black
    applyClip();
}

std::shared_ptr<Texture> SoftwareGraphics::createTexture(const std::vector<unsigned char>& encoded) {
    auto image = RgbaImage::decode(encoded);
    if (!image) return nullptr;
    return std::make_shared<SoftTexture>(std::move(*image));
}

std::shared_ptr<Texture> SoftwareGraphics::renderText(const std::string& fontPath, float fontSize, Color4B color,
                                                      const std::string& text, float maxWidth, Size& size) {
    size = Size();
    RgbaImage image = m_text.render(fontPath, fontSize, color, text, maxWidth);
    if (image.empty()) return nullptr;
    size = Size(static_cast<float>(image.width), static_cast<float>(image.height));
    return std::make_shared<SoftTexture>(std::move(image));
}

SoftwareGraphics::Box SoftwareGraphics::covering(const Rect& r) const {
    const float sx = m_canvas.width / m_design.width, sy = m_canvas.height / m_design.height;
    const float left = r.minX() * sx, top = (m_design.height - r.maxY()) * sy;
    auto within = [](float v, int limit) { return static_cast<int>(std::fmin(std::fmax(v, 0.0f), float(limit))); };
    return {within(std::floor(left), m_canvas.width), within(std::floor(top), m_canvas.height),
            within(std::ceil(left + r.size.width * sx), m_canvas.width),
            within(std::ceil(top + r.size.height * sy), m_canvas.height)};
}

SoftwareGraphics::Box SoftwareGraphics::placed(const Rect& r) const {
    const float sx = m_canvas.width / m_design.width, sy = m_canvas.height / m_design.height;
    // Corner and extent each rounded down, as SDL's renderer places them: pictures land on the pixels
    // they take in the desktop window.
    auto down = [](float v) { return static_cast<int>(clampToPixel(std::floor(v))); };
    const int x = down(r.minX() * sx), y = down((m_design.height - r.maxY()) * sy);
    return {x, y, x + down(r.size.width * sx), y + down(r.size.height * sy)};
}

void SoftwareGraphics::applyClip() {
    m_clip = {0, 0, m_canvas.width, m_canvas.height};
    for (const Rect& r : m_clips) m_clip = m_clip.intersection(covering(r));
}

Rect SoftwareGraphics::beginRegion(const Rect& damage) {
    m_clips.assign(1, damage);
    applyClip();
    static constexpr uint8_t kBlack[4] = {0, 0, 0, 255};
    if (!m_clip.empty())
        for (int y = m_clip.y0; y < m_clip.y1; ++y) fillSpan(m_canvas.at(m_clip.x0, y), size_t(m_clip.x1 - m_clip.x0), kBlack);
    // The clip reaches out to whole pixels: a node up to two pixels outside the damage can still
    // touch the pixels cleared here.
    const float mx = 2 * m_design.width / m_canvas.width, my = 2 * m_design.height / m_canvas.height;
    return Rect(damage.minX() - mx, damage.minY() - my, damage.size.width + 2 * mx, damage.size.height + 2 * my);
}

void SoftwareGraphics::fillRect(const Rect& rect, Color4B color) {
    const Box box = placed(rect).intersection(m_clip);
    if (box.empty()) return;
    const uint8_t source[4] = {color.r, color.g, color.b, color.a};
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* target = m_canvas.at(box.x0, y);
        if (color.a == 255) {
            fillSpan(target, size_t(box.x1 - box.x0), source);
            continue;
        }
        for (int x = box.x0; x < box.x1; ++x, target += 4) blend(target, source, color.a);
    }
}

void SoftwareGraphics::drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                                   uint8_t opacity) {
    const auto* soft = dynamic_cast<const SoftTexture*>(&texture);
    if (!soft || soft->image.empty() || opacity == 0) return;
    const RgbaImage& image = soft->image;
    const Box to = placed(dest);
    const Box shown = to.intersection(m_clip);
    if (shown.empty()) return;
    // The region in the picture, upright extent first; a rotated one is stored turned a quarter clockwise,
    // so it is h wide and w high there.
    const int64_t sx = clampToPixel(texRect.minX()), sy = clampToPixel(texRect.minY());
    const int64_t sw = std::max<int64_t>(1, clampToPixel(texRect.size.width));
    const int64_t sh = std::max<int64_t>(1, clampToPixel(texRect.size.height));
    const int64_t dw = to.x1 - to.x0, dh = to.y1 - to.y0;
    auto column = [&](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, image.width - 1)); };
    auto row = [&](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, image.height - 1)); };

    // Each drawn column's byte offset from the start of the picture's row (or, turned, column) in use.
    m_columns.clear();
    for (int x = shown.x0; x < shown.x1; ++x) {
        const int64_t u = nearest(x - to.x0, sw, dw);
        m_columns.push_back(rotated ? size_t(row(sy + u)) * image.width * 4 : size_t(column(sx + u)) * 4);
    }
    const size_t n = m_columns.size();
    // Drawn at its own width from consecutive pixels: opaque runs are copied whole, which is most of a
    // full frame (the case picture covers the screen).
    const bool straight = !rotated && opacity == 255 && m_columns.back() - m_columns.front() == 4 * (n - 1);
    for (int y = shown.y0; y < shown.y1; ++y) {
        const int64_t v = nearest(y - to.y0, sh, dh);
        uint8_t* target = m_canvas.at(shown.x0, y);
        const uint8_t* line = rotated ? image.at(column(sx + sh - 1 - v), 0) : image.at(0, row(sy + v));
        if (straight) {
            const uint8_t* source = line + m_columns.front();
            for (size_t i = 0; i < n;) {
                size_t j = i + opaqueRun(source + 4 * i, n - i);
                std::memcpy(target + 4 * i, source + 4 * i, 4 * (j - i));
                for (; j < n && source[4 * j + 3] != 255; ++j) blend(target + 4 * j, source + 4 * j, source[4 * j + 3]);
                i = j;
            }
            continue;
        }
        for (size_t i = 0; i < n; ++i, target += 4) {
            const uint8_t* source = line + m_columns[i];
            if (source[3] == 255 && opacity == 255)
                std::memcpy(target, source, 4);
            else
                blend(target, source, (source[3] * opacity + 127) / 255);
        }
    }
}

void SoftwareGraphics::pushClip(const Rect& rect) {
    m_clips.push_back(rect);
    applyClip();
}

void SoftwareGraphics::popClip() {
    if (m_clips.size() > 1) m_clips.pop_back();
    applyClip();
}

void SoftwareGraphics::endFrame() {
    m_clips.clear();
    applyClip();
    ++m_frames;
}

RgbaImage SoftwareGraphics::atDesignSize() const {
    const int dw = static_cast<int>(m_design.width), dh = static_cast<int>(m_design.height);
    if (dw == m_canvas.width && dh == m_canvas.height) return m_canvas;
    RgbaImage out = RgbaImage::blank(dw, dh);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(out.at(x, y),
                        m_canvas.at(static_cast<int>(nearest(x, m_canvas.width, dw)),
                                    static_cast<int>(nearest(y, m_canvas.height, dh))),
                        4);
    return out;
}

bool SoftwareGraphics::saveScreenshot(const std::string& pngPath) {
    const std::vector<unsigned char> png = atDesignSize().encodePng();
    if (png.empty()) {
        ENGINE_LOG("Screenshot %s: the picture could not be encoded", pngPath.c_str());
        return false;
    }
    return writeScreenshotFile(pngPath, png);
}

Vec2 SoftwareGraphics::windowToDesign(float px, float py) const {
    return {px * m_design.width / m_canvas.width, m_design.height - py * m_design.height / m_canvas.height};
}

uint32_t SoftwareGraphics::readPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_canvas.width || y >= m_canvas.height) return 0;
    const uint8_t* p = m_canvas.at(x, y);
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

}  // namespace engine
