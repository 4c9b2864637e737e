#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture as plain bytes: rows top to bottom, four bytes a pixel in the order R, G, B, A.
struct RgbaImage {
    // The largest side a picture or a canvas may have: what every browser's WebGL guarantees, and
    // 64 MB at most in memory.
    static constexpr int kMaxSide = 4096;

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    // An empty image when either side is not in 1 .. kMaxSide.
    static RgbaImage blank(int width, int height);
    // PNG or JPEG; nothing for unreadable bytes or a side over kMaxSide.
    static std::optional<RgbaImage> decode(const std::vector<unsigned char>& encoded);
    std::vector<unsigned char> encodePng() const;

    bool empty() const { return pixels.empty(); }
    uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

}  // namespace engine
