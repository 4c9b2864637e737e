#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/render/Letterbox.h"
#include "sdl/EventSpace.h"
#include "sdl/SdlCanvasWindow.h"

using namespace engine;

namespace {
const Size kDesign(640, 1136);

TEST(Letterbox, FitsTheDesignShapeBetweenBars) {
    struct Case {
        int windowWidth, windowHeight;
        int x, y, width, height;
        bool whole;
    };
    const Case cases[] = {
        {640, 1136, 0, 0, 640, 1136, true},      // the design size itself
        {1200, 800, 374, 0, 451, 800, false},    // wide: bars left and right, shrunk
        {500, 1000, 0, 56, 500, 888, false},     // tall: bars above and below
        {384, 682, 0, 0, 384, 682, false},       // the smallest window
        {1000, 1200, 180, 32, 640, 1136, true},  // room for once, not twice: sharp at 1x
        {1280, 2272, 0, 0, 1280, 2272, true},    // exactly twice
        {1400, 2400, 60, 64, 1280, 2272, true},  // twice, with bars
        {1, 1, 0, 0, 1, 1, false},
        {0, 800, 0, 0, 0, 0, false},             // no window: nothing shown
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::fit(kDesign, c.windowWidth, c.windowHeight);
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(box.whole, c.whole);
    }
}

TEST(Letterbox, MapsWindowPixelsToDesignPointsAndBack) {
    const Letterbox box = Letterbox::fit(kDesign, 1200, 800);
    struct Case {
        float px, py, x, y;
    };
    const Case cases[] = {
        {374, 0, 0, 1136},                      // the picture's top-left corner
        {825, 800, 640, 0},                     // its bottom-right corner
        {599.5f, 400, 320, 568},                // the centre
        {100, 400, -388.8f, 568},               // in the left bar: left of the design area
    };
    for (const Case& c : cases) {
        const Vec2 p = box.toDesign(c.px, c.py);
        EXPECT_NEAR(p.x, c.x, 0.5f) << c.px;
        EXPECT_NEAR(p.y, c.y, 0.5f) << c.py;
        const Vec2 back = box.toWindow(p);
        EXPECT_NEAR(back.x, c.px, 0.01f);
        EXPECT_NEAR(back.y, c.py, 0.01f);
    }
}

// A display packing two pixels into each window unit: a 600 x 400 window is drawn 1200 x 800 pixels,
// and clicks and touches land on the design point drawn under them.
TEST(Letterbox, EventsOnADenseDisplayLandWhereTheyAreDrawn) {
    EventSpace dense;
    dense.design = kDesign;
    dense.unitWidth = 600, dense.unitHeight = 400;
    dense.pixelWidth = 1200, dense.pixelHeight = 800;
    const Letterbox drawn = Letterbox::fit(kDesign, 1200, 800);
    struct Case {
        bool finger;  // a fraction of the window; else window units
        float x, y;
        Vec2 design;
    };
    const Case cases[] = {
        {false, 187, 0, Vec2(0, 1136)},          // the picture's top-left corner
        {false, 412.5f, 400, Vec2(640, 0)},      // its bottom-right corner
        {false, 50, 200, Vec2(-388.8f, 568)},    // in the left bar
        {true, 187 / 600.f, 0, Vec2(0, 1136)},
        {true, 0.5f, 0.5f, Vec2(320.7f, 568)},
        {true, 1, 1, Vec2(1172.1f, 0)},          // the window's far corner, in the right bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.finger ? "finger " : "mouse ") << c.x << ", " << c.y);
        const Vec2 units = c.finger ? dense.unitsOfFraction(c.x, c.y) : Vec2(c.x, c.y);
        const Vec2 p = dense.toDesign(units.x, units.y);
        EXPECT_NEAR(p.x, c.design.x, 0.5f);
        EXPECT_NEAR(p.y, c.design.y, 0.5f);
        const Vec2 pixel = drawn.toWindow(c.design);  // where that point is drawn
        EXPECT_NEAR(pixel.x, units.x * 2, 1);
        EXPECT_NEAR(pixel.y, units.y * 2, 1);
    }
}

// The engine's canvas shown in a real SDL window (the dummy video driver keeps its pixels in memory).
struct WindowCanvas : ::testing::Test {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlCanvasWindow> g;

    void open(int w, int h) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, w, h, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        g = SdlCanvasWindow::create(window, kDesign);
        ASSERT_NE(g, nullptr);
    }
    void TearDown() override {
        g.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void fill(const Rect& damage, Color4B colour) {
        g->beginFrame(damage);
        g->fillRect(damage, colour);
        g->endFrame();
    }
    uint32_t at(int x, int y) {  // 0xRRGGBB of a window pixel
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint32 raw = 0;
        std::memcpy(&raw, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        Uint8 r, gr, b;
        SDL_GetRGB(raw, s->format, &r, &gr, &b);
        return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(gr) << 8 | b;
    }
};

TEST_F(WindowCanvas, WideWindowShowsBarsAndRedrawsOnlyTheDamage) {
    open(1200, 800);
    fill(Rect(0, 0, 640, 1136), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(373, 400), 0x000000u);
    EXPECT_EQ(at(374, 400), 0xFF0000u);  // a flat colour stays exactly itself when shrunk
    EXPECT_EQ(at(824, 400), 0xFF0000u);
    EXPECT_EQ(at(825, 400), 0x000000u);
    // The design's bottom-left quarter only: the rest of the picture keeps its pixels.
    fill(Rect(0, 0, 320, 568), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(380, 790), 0x0000FFu);
    EXPECT_EQ(at(380, 10), 0xFF0000u);
    EXPECT_EQ(at(820, 790), 0xFF0000u);
    EXPECT_EQ(at(100, 790), 0x000000u);
    // A click at the picture's corner is the design's corner; one in a bar is off the design area.
    const Vec2 corner = g->windowToDesign(374, 0);
    EXPECT_NEAR(corner.x, 0, 0.5f);
    EXPECT_NEAR(corner.y, 1136, 0.5f);
    EXPECT_LT(g->windowToDesign(100, 400).x, 0);
}

TEST_F(WindowCanvas, ShrunkPictureKeepsTheWeightOfAThinLine) {
    open(1200, 800);
    fill(Rect(0, 0, 640, 1136), Color4B(0, 0, 0, 255));
    fill(Rect(101, 0, 1, 1136), Color4B(255, 255, 255, 255));  // one design pixel wide
    // Averaged over the area each window pixel covers: a row's light adds up to the line's, spread
    // over at most two window pixels, never dropped as picking the nearest pixel could.
    int total = 0, lit = 0;
    for (int x = 374; x < 825; ++x) {
        const int v = static_cast<int>(at(x, 400) & 0xFF);
        total += v;
        lit += v > 0;
    }
    EXPECT_NEAR(total, 255 * 451 / 640, 2);
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 2);
}

TEST_F(WindowCanvas, WholeMultipleShowsSharpBlocks) {
    open(1400, 2400);
    fill(Rect(0, 0, 640, 1136), Color4B(0, 0, 0, 255));
    fill(Rect(10, 1125, 1, 1), Color4B(255, 255, 255, 255));  // design pixel (10, 10) from the top
    for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 2; ++dx) {
            const bool inside = dx >= 0 && dx < 2 && dy >= 0 && dy < 2;
            EXPECT_EQ(at(60 + 20 + dx, 64 + 20 + dy), inside ? 0xFFFFFFu : 0u) << dx << "," << dy;
        }
}
}  // namespace
