#include "engine/soft/RgbaImage.h"

#include <climits>

// Decoding and encoding in integer arithmetic only: the same bytes give the same pixels and the same PNG
// on every target, WebAssembly included. stb's SSE2 and NEON JPEG kernels are built to match its plain C
// ones bit for bit, and decode the splash in a third of the time, so they stay on where the target has
// them (the browser has none). Kept to this file, so no other copy of stb that a library carries can
// clash with ours.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

static_assert(STBI_MAX_DIMENSIONS == RgbaImage::kMaxSide);

RgbaImage RgbaImage::blank(int width, int height) {
    RgbaImage image;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

std::optional<RgbaImage> RgbaImage::decode(const std::vector<unsigned char>& encoded) {
    if (encoded.empty() || encoded.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(encoded.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(encoded.data(), length, &w, &h, &channels)) return std::nullopt;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    stbi_uc* decoded = stbi_load_from_memory(encoded.data(), length, &w, &h, &channels, 4);
    if (!decoded) return std::nullopt;
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
    stbi_image_free(decoded);
    return image;
}

std::vector<unsigned char> RgbaImage::encodePng() const {
    std::vector<unsigned char> png;
    if (empty()) return png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) png.clear();
    return png;
}

}  // namespace engine
