#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pictures from outside the program's own asset set (downloaded icons) are read from their headers
// before anything is decoded: a small file can declare a picture of gigabytes.
class PictureCheck {
public:
    // Icons are shown at about 100 points; four times that, rounded up, is plenty for any screen.
    static constexpr int kMaxSidePixels = 512;
    // A picture of the largest size, stored plainly, fits in this.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // Empty when the bytes are a PNG or a JPEG within the limits; otherwise why not, for a log line.
    static std::string refusal(const std::vector<unsigned char>& encoded);
    // The same for a file's size alone, so that an outsized file need not be read.
    static std::string refusalForSize(uintmax_t bytes);
};

}  // namespace engine
