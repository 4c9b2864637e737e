#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/soft/SoftwareGraphics.h"

using namespace engine;

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A picture of w x h pixels given as 0xAARRGGBB, top row first, encoded as PNG.
std::vector<unsigned char> png(int w, int h, const std::vector<uint32_t>& argb) {
    RgbaImage image = RgbaImage::blank(w, h);
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = image.pixels.data() + 4 * i;
        const uint32_t c = argb[static_cast<size_t>(i)];
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
    }
    return image.encodePng();
}

// Rows of the canvas, top first, as 0xAARRGGBB.
std::vector<uint32_t> pixels(const SoftwareGraphics& g) {
    std::vector<uint32_t> out;
    for (int y = 0; y < g.canvas().height; ++y)
        for (int x = 0; x < g.canvas().width; ++x) out.push_back(g.readPixel(x, y));
    return out;
}

// One frame over the whole canvas (cleared black) with the given drawing; design size = canvas size.
template <typename Draw>
std::vector<uint32_t> frame(SoftwareGraphics& g, Draw draw) {
    const Size s = g.designSize();
    g.beginFrame(Rect(0, 0, s.width, s.height));
    draw();
    g.endFrame();
    return pixels(g);
}

TEST(SoftwareGraphics, FillsFromTheCornerRoundedDown) {
    auto g = SoftwareGraphics::create(4, 4);
    ASSERT_TRUE(g);
    struct Case {
        Rect rect;
        std::vector<uint32_t> expected;  // design origin bottom-left: y = 0 is the bottom row
    };
    const uint32_t B = kBlack, W = kWhite;
    const Case cases[] = {
        {Rect(0, 0, 2, 1), {B, B, B, B, B, B, B, B, B, B, B, B, W, W, B, B}},
        {Rect(1.6f, 2.6f, 1.2f, 1.4f), {B, W, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},  // corner and extent rounded down
        {Rect(-10, -10, 100, 100), std::vector<uint32_t>(16, W)},
        {Rect(0.6f, 0, 0.8f, 4), std::vector<uint32_t>(16, B)},  // less than a pixel wide
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame(*g, [&] { g->fillRect(c.rect, Color4B(255, 255, 255, 255)); }), c.expected) << c.rect.minX();
}

TEST(SoftwareGraphics, BlendsByAlpha) {
    auto g = SoftwareGraphics::create(2, 1);
    ASSERT_TRUE(g);
    auto drawn = frame(*g, [&] {
        g->fillRect(Rect(0, 0, 2, 1), Color4B(0, 0, 255, 255));
        g->fillRect(Rect(0, 0, 1, 1), Color4B(255, 0, 0, 128));
    });
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0xFF80007Fu, kBlue}));
}

TEST(SoftwareGraphics, ScalesTexturesToNearestPixels) {
    auto g = SoftwareGraphics::create(4, 4);
    auto t = g->createTexture(png(2, 2, {kRed, kGreen, kBlue, kWhite}));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    const uint32_t R = kRed, G = kGreen, B = kBlue, W = kWhite;
    EXPECT_EQ(frame(*g, [&] { g->drawTexture(*t, Rect(0, 0, 2, 2), false, Rect(0, 0, 4, 4), 255); }),
              (std::vector<uint32_t>{R, R, G, G, R, R, G, G, B, B, W, W, B, B, W, W}));
    // A part of the picture: its right column, stretched over a 2 x 1 area at the top left.
    const uint32_t K = kBlack;
    EXPECT_EQ(frame(*g, [&] { g->drawTexture(*t, Rect(1, 0, 1, 2), false, Rect(0, 3, 2, 1), 255); }),
              (std::vector<uint32_t>{W, W, K, K, K, K, K, K, K, K, K, K, K, K, K, K}))
        << "nearest row of the two for one drawn row is the lower one";
}

TEST(SoftwareGraphics, TurnsRotatedFramesUpright) {
    // Upright the frame is 3 x 2: R G B over W K R. Stored turned a quarter clockwise it is 2 x 3.
    const uint32_t R = kRed, G = kGreen, B = kBlue, W = kWhite, K = 0xFF000000u;
    auto g = SoftwareGraphics::create(3, 2);
    auto t = g->createTexture(png(2, 3, {W, R, K, G, R, B}));
    ASSERT_TRUE(t);
    EXPECT_EQ(frame(*g, [&] { g->drawTexture(*t, Rect(0, 0, 3, 2), true, Rect(0, 0, 3, 2), 255); }),
              (std::vector<uint32_t>{R, G, B, W, K, R}));
}

TEST(SoftwareGraphics, OpacityScalesThePicturesOwnAlpha) {
    auto g = SoftwareGraphics::create(3, 1);
    auto t = g->createTexture(png(3, 1, {kRed, 0x80FF0000u, 0x00FF0000u}));
    ASSERT_TRUE(t);
    auto drawn = [&](uint8_t opacity) {
        return frame(*g, [&] {
            g->fillRect(Rect(0, 0, 3, 1), Color4B(0, 0, 255, 255));
            g->drawTexture(*t, Rect(0, 0, 3, 1), false, Rect(0, 0, 3, 1), opacity);
        });
    };
    EXPECT_EQ(drawn(255), (std::vector<uint32_t>{kRed, 0xFF80007Fu, kBlue}));
    EXPECT_EQ(drawn(128), (std::vector<uint32_t>{0xFF80007Fu, 0xFF4000BFu, kBlue}));
    EXPECT_EQ(drawn(0), (std::vector<uint32_t>(3, kBlue)));
}

TEST(SoftwareGraphics, DamageIsClearedAndClipsUntilTheFrameEnds) {
    auto g = SoftwareGraphics::create(4, 1);
    frame(*g, [&] { g->fillRect(Rect(0, 0, 4, 1), Color4B(255, 255, 255, 255)); });
    const Rect reach = g->beginFrame(Rect(1, 0, 2, 1));
    EXPECT_EQ(pixels(*g), (std::vector<uint32_t>{kWhite, kBlack, kBlack, kWhite}));  // only the damage cleared
    EXPECT_LT(reach.minX(), 1.0f);
    EXPECT_GT(reach.maxX(), 3.0f);
    g->pushClip(Rect(2, 0, 10, 1));
    g->fillRect(Rect(0, 0, 4, 1), Color4B(255, 0, 0, 255));
    g->popClip();
    g->popClip();  // the damage itself stays
    g->fillRect(Rect(0, 0, 4, 1), Color4B(0, 255, 0, 255));
    g->endFrame();
    // Clipping is on pixels: the rounded damage, then each pushed rectangle within it.
    EXPECT_EQ(pixels(*g), (std::vector<uint32_t>{kWhite, kGreen, kGreen, kWhite}));
    g->beginRegion(Rect(2, 0, 1, 1));
    g->fillRect(Rect(0, 0, 4, 1), Color4B(255, 0, 0, 255));
    g->endFrame();
    EXPECT_EQ(pixels(*g), (std::vector<uint32_t>{kWhite, kGreen, kRed, kWhite}));
    g->fillRect(Rect(0, 0, 4, 1), Color4B(0, 0, 255, 255));  // after the frame: the whole canvas again
    EXPECT_EQ(pixels(*g), (std::vector<uint32_t>(4, kBlue)));
    EXPECT_EQ(g->frameCount(), 3u);
}

TEST(SoftwareGraphics, MapsTheDesignAreaOntoTheCanvasExactly) {
    auto g = SoftwareGraphics::create(8, 2);
    g->setDesignSize(Size(4, 4));  // twice as wide, half as high
    auto drawn = frame(*g, [&] { g->fillRect(Rect(1, 2, 1, 2), Color4B(255, 255, 255, 255)); });
    const uint32_t K = kBlack, W = kWhite;
    EXPECT_EQ(drawn, (std::vector<uint32_t>{K, K, W, W, K, K, K, K, K, K, K, K, K, K, K, K}));
    const Vec2 p = g->windowToDesign(4, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 3);
    EXPECT_EQ(g->atDesignSize().width, 4);
}

TEST(SoftwareGraphics, ScreenshotHoldsTheCanvasAtDesignSize) {
    auto g = SoftwareGraphics::create(4, 2);
    g->setDesignSize(Size(2, 2));
    frame(*g, [&] { g->fillRect(Rect(0, 1, 1, 1), Color4B(255, 0, 0, 255)); });
    const std::string path = (std::filesystem::temp_directory_path() / "brickbox-soft-shot.png").string();
    ASSERT_TRUE(g->saveScreenshot(path));
    auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    auto shot = RgbaImage::decode(*bytes);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 2);
    EXPECT_EQ(shot->pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    EXPECT_FALSE(g->saveScreenshot("/nonexistent-folder/shot.png"));
}

TEST(SoftwareGraphics, SidesAreBoundedForCanvasAndPictures) {
    constexpr int kMax = RgbaImage::kMaxSide;
    EXPECT_TRUE(SoftwareGraphics::create(kMax, 1));
    EXPECT_FALSE(SoftwareGraphics::create(kMax + 1, 1));
    EXPECT_FALSE(SoftwareGraphics::create(0, 1));
    auto g = SoftwareGraphics::create(1, 1);
    EXPECT_TRUE(g->createTexture(png(1, kMax, std::vector<uint32_t>(kMax, kRed))));
    RgbaImage tall;  // made by hand: blank() refuses it
    tall.width = 1;
    tall.height = kMax + 1;
    tall.pixels.assign(4u * (kMax + 1), 255);
    EXPECT_FALSE(g->createTexture(tall.encodePng()));
    EXPECT_FALSE(g->createTexture({}));
    EXPECT_FALSE(g->createTexture({0x89, 'P', 'N', 'G', 1, 2, 3}));
}

TEST(SoftwareGraphics, DrawsTextFromTheFont) {
    auto g = SoftwareGraphics::create(200, 60);
    const std::string font = std::string(BRICKBOX_RESOURCES_DIR) + "/fonts/arial.ttf";
    Size size;
    auto t = g->renderText(font, 40, Color4B(255, 255, 0, 255), "Brickbox", 0, size);
    ASSERT_TRUE(t);
    EXPECT_GT(size.width, 100);
    EXPECT_GE(size.height, 40);
    auto drawn = frame(*g, [&] { g->drawTexture(*t, Rect(0, 0, size.width, size.height), false,
                                                Rect(0, 0, size.width, size.height), 255); });
    EXPECT_GT(std::count(drawn.begin(), drawn.end(), 0xFFFFFF00u), 100);  // inside the strokes
    const float whole = size.width;
    ASSERT_TRUE(g->renderText(font, 40, Color4B(), "Brickbox", whole / 2, size));  // whole characters that fit
    EXPECT_GT(size.width, 0);
    EXPECT_LE(size.width, whole / 2);
    EXPECT_FALSE(g->renderText(font, 40, Color4B(), "Brickbox", 1, size));  // not even the first one fits
    EXPECT_FALSE(g->renderText(font, 40, Color4B(), "", 0, size));
    EXPECT_FALSE(g->renderText(font, 40, Color4B(), std::string(200, 'W'), 0, size));  // wider than a picture may be
    EXPECT_FALSE(g->renderText("/nonexistent/font.ttf", 40, Color4B(), "x", 0, size));
    EXPECT_EQ(size.width, 0);
}

}  // namespace
