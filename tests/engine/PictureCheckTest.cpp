// Pictures from outside the asset set are judged by their headers and sizes before decoding.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/PictureCheck.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Graphics.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PngHeader.h"

namespace {

using engine::PictureCheck;

enum class Format { Png, Jpeg, Bmp };

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A real picture of that size, written by SDL's own encoders.
std::string Picture(Format format, int w, int h, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    switch (format) {
        case Format::Png: IMG_SavePNG(s, path.c_str()); break;
        case Format::Jpeg: IMG_SaveJPG(s, path.c_str(), 90); break;
        case Format::Bmp: SDL_SaveBMP(s, path.c_str()); break;
    }
    SDL_FreeSurface(s);
    return Read(path);
}

// The same JPEG with its Huffman tables moved before its frame header, as some encoders write them;
// a side given here is written into the frame header.
std::string TablesFirst(const std::string& jpeg, int side = 0) {
    std::string tables, rest = jpeg.substr(0, 2);
    size_t frame = std::string::npos;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xDA) {
        const size_t length = 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
        std::string segment = jpeg.substr(at, length);
        const auto marker = static_cast<unsigned char>(segment[1]);
        if (marker == 0xC4) {
            tables += segment;
        } else {
            if (marker == 0xC0 || marker == 0xC2) frame = rest.size();
            rest += segment;
        }
        at += length;
    }
    rest += jpeg.substr(at);
    if (frame == std::string::npos || tables.empty()) return {};
    if (side > 0)
        for (size_t field : {frame + 5, frame + 7}) {
            rest[field] = static_cast<char>(side >> 8);
            rest[field + 1] = static_cast<char>(side & 0xFF);
        }
    return rest.insert(frame, tables);
}

TEST(PictureCheck, PicturesFromOutsideAreRefusedPastTheirSizeOrByteLimits) {
    EngineHarness h;
    const int side = PictureCheck::kMaxSidePixels;
    const std::string dir = h.dataDir();
    const std::string small = Picture(Format::Png, 16, 16, dir + "small.png");
    auto padded = [&](size_t bytes) { return small + std::string(bytes - small.size(), '\0'); };
    const std::string tablesFirst = TablesFirst(Picture(Format::Jpeg, side, side, dir + "tables.jpg"));
    const std::string bombTablesFirst = TablesFirst(Picture(Format::Jpeg, 16, 16, dir + "bomb.jpg"), 16000);
    ASSERT_FALSE(tablesFirst.empty());
    struct Case {
        const char* name;
        std::string bytes;  // empty: as written by Picture()
        Format format;
        int w, h;
        const char* refusal;  // a part of the log line; null when the picture loads
    };
    const Case cases[] = {
        {"png-at-limit.png", "", Format::Png, side, side, nullptr},
        {"png-too-wide.png", "", Format::Png, side + 1, side, "513 x 512 pixels"},
        {"png-too-high.png", "", Format::Png, side, side + 1, "512 x 513 pixels"},
        {"jpeg-at-limit.jpg", "", Format::Jpeg, side, side, nullptr},
        {"jpeg-too-high.jpg", "", Format::Jpeg, side, side + 1, "512 x 513 pixels"},
        {"bomb.png", PngDeclaring(16000, 16000), Format::Png, 0, 0, "16000 x 16000 pixels"},
        {"jpeg-tables-first.jpg", tablesFirst, Format::Jpeg, 0, 0, nullptr},
        {"bomb-tables-first.jpg", bombTablesFirst, Format::Jpeg, 0, 0, "16000 x 16000 pixels"},
        {"bytes-at-limit.png", padded(PictureCheck::kMaxFileBytes), Format::Png, 0, 0, nullptr},
        {"bytes-past-limit.png", padded(PictureCheck::kMaxFileBytes + 1), Format::Png, 0, 0, "byte limit"},
        {"bitmap.bmp", "", Format::Bmp, 16, 16, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        if (c.bytes.empty())
            Picture(c.format, c.w, c.h, path);
        else
            std::ofstream(path, std::ios::binary) << c.bytes;
        h.clearLog();
        const auto texture = engine::TextureCache::getInstance()->addImage(path);
        if (!c.refusal) {
            EXPECT_NE(texture, nullptr);
            EXPECT_TRUE(h.logLines().empty());
            continue;
        }
        EXPECT_EQ(texture, nullptr);
        ASSERT_EQ(h.logLines().size(), 1u);
        EXPECT_NE(h.logLines()[0].find(c.refusal), std::string::npos) << h.logLines()[0];
    }
}

TEST(PictureCheck, TheAssetSetIsTrusted) {
    EngineHarness h;
    // The splash is larger than any picture from outside may be.
    const auto splash = engine::TextureCache::getInstance()->addImage("splash_marlo_p.jpg");
    ASSERT_NE(splash, nullptr);
    EXPECT_GT(splash->height(), PictureCheck::kMaxSidePixels);
}

}  // namespace
