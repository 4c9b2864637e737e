#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/soft/SoftwareGraphics.h"
#include "sdl/SdlGraphics.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

// The headless target (the software renderer) at design size, with the real atlas (encrypted) loaded.
struct Renderer : ::testing::Test {
    EngineHarness h;
    Graphics& g() { return *Director::getInstance()->getGraphics(); }
    // Colour at a design point (origin bottom-left), as 0xRRGGBB.
    uint32_t at(float x, float y) { return g().readPixel(static_cast<int>(x), static_cast<int>(1136 - y)) & 0xFFFFFF; }
};

TEST_F(Renderer, DrawsLayersSpritesLabelsAndScaledNodes) {
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    LayerColor* half = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    half->setOpacity(128);
    half->setPosition(0, 0);
    s->addChild(half);
    Sprite* cell = Sprite::createWithSpriteFrameName("black.png");
    ASSERT_NE(cell, nullptr);
    cell->setPosition(300, 300);
    s->addChild(cell);
    LayerColor* scaled = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    scaled->setIgnoreAnchorPointForPosition(false);
    scaled->setAnchorPoint(Vec2(0.5f, 0.5f));
    scaled->setScale(4);
    scaled->setPosition(500, 500);
    s->addChild(scaled);
    Label* label = Label::createWithTTF("Brickbox", "fonts/arial.ttf", 40);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(320, 900);
    s->addChild(label);
    Director::getInstance()->runWithScene(s);
    ASSERT_TRUE(Director::getInstance()->drawScene());

    uint32_t blend = at(50, 50);
    EXPECT_NEAR(static_cast<int>(blend >> 16), 128, 3);  // red over blue at half opacity
    EXPECT_NEAR(static_cast<int>(blend & 0xFF), 127, 3);
    EXPECT_EQ(at(520 - 1, 500), 0x00FF00u);  // 40 points wide around (500, 500)
    EXPECT_EQ(at(479, 500), 0x0000FFu);
    EXPECT_NE(at(300, 300), 0x0000FFu);  // the cell is drawn
    EXPECT_GT(label->getContentSize().width, 100);
    bool textDrawn = false;
    for (float x = 250; x < 390 && !textDrawn; x += 1) textDrawn = at(x, 900) != 0x0000FFu;
    EXPECT_TRUE(textDrawn);
}

TEST_F(Renderer, RotatedAtlasFramesDrawUpright) {
    // The read-out labels are stored turned a quarter clockwise in the atlas.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("score.png");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isRotated());
    Scene* s = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(320, 568);
    s->addChild(sprite);
    Director::getInstance()->runWithScene(s);
    Director::getInstance()->drawScene();
    // The drawn picture spans its own unrotated width and height.
    int minX = 640, maxX = -1, minY = 1136, maxY = -1;
    for (int y = 368; y < 768; ++y)
        for (int x = 120; x < 520; ++x)
            if (at(static_cast<float>(x), static_cast<float>(y)) != 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    Size size = frame->getOriginalSize();
    EXPECT_GT(maxX - minX + 1, size.width * 0.6);
    EXPECT_LE(maxX - minX + 1, size.width + 1);
    EXPECT_LE(maxY - minY + 1, size.height + 1);
    EXPECT_GT(size.width, size.height);  // a label is wider than high
}

TEST_F(Renderer, UnchangedFrameIsNotDrawnAgain) {
    Scene* s = Scene::create();
    Sprite* cell = Sprite::createWithSpriteFrameName("empty.png");
    cell->setPosition(100, 100);
    s->addChild(cell);
    Director::getInstance()->runWithScene(s);
    h.frames(1);
    unsigned drawn = g().frameCount();
    h.frames(5);
    EXPECT_EQ(g().frameCount(), drawn);
    cell->setSpriteFrame("black.png");
    h.frames(1);
    EXPECT_EQ(g().frameCount(), drawn + 1);
    cell->setSpriteFrame("black.png");  // the same picture again: nothing changes on screen
    h.frames(1);
    EXPECT_EQ(g().frameCount(), drawn + 1);
}

TEST_F(Renderer, ProtectedAtlasNeedsTheRightKey) {
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    const uint32_t wrong[4] = {1, 2, 3, 4};
    TextureCipher::setKey(wrong);
    h.clearLog();
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    ASSERT_EQ(h.logLines().size(), 1u) << h.logLines().back();
    EXPECT_EQ(SpriteFrameCache::getInstance()->frameCount(), 0u);
}

}  // namespace

// A texture held past its renderer (by a node or a cache at shut-down) is freed with the renderer:
// it must not be freed again, nor drawn by another renderer.
TEST(RendererTextures, OutliveTheirRenderer) {
    const std::string picture = std::string(BRICKBOX_RESOURCES_DIR) + "/common/game_default.png";
    auto png = FileUtils::getInstance()->getDataFromFile(picture);
    ASSERT_TRUE(png);
    // A display of its own, not the dummy driver another test may have chosen in this process.
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display || (driver && std::string(driver) == "dummy") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no display: RendererTexturesUnderXvfb runs this";
    SDL_Window* window = SDL_CreateWindow("textures", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    auto first = SdlGraphics::createForWindow(window, Size(64, 64));
    ASSERT_TRUE(first);
    std::shared_ptr<Texture> stale = first->createTexture(*png);
    ASSERT_TRUE(stale);
    first.reset();
    auto second = SdlGraphics::createForWindow(window, Size(64, 64));
    ASSERT_TRUE(second);
    // Made after the first renderer went: its texture is likely to reuse the freed one's memory.
    std::shared_ptr<Texture> own = second->createTexture(*png);
    ASSERT_TRUE(own);

    const Rect whole(0, 0, 64, 64);
    auto drawn = [&](const Texture& t) {
        second->beginFrame(whole);
        second->drawTexture(t, Rect(0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())), false,
                            whole, 255);
        const SDL_Rect centre{32, 32, 1, 1};
        uint32_t pixel = 0;
        SDL_RenderReadPixels(SDL_GetRenderer(window), &centre, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        second->endFrame();
        return pixel & 0xFFFFFF;
    };
    EXPECT_EQ(drawn(*stale), 0u);  // only the clearing black
    stale.reset();
    EXPECT_NE(drawn(*own), 0u);
    own.reset();
    second.reset();
    SDL_DestroyWindow(window);
    // Video stays up: quitting it unloads the OpenGL driver, whose own allocations then show as leaks
    // of an unknown module.
}

// Damage far outside the output, or not a number at all, clips everything instead of overflowing.
TEST(RendererTextures, DamageBeyondTheOutputClipsEverything) {
    auto g = SoftwareGraphics::create(64, 64);
    ASSERT_TRUE(g);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Rect& damage : {Rect(1e12f, 1e12f, 10, 10), Rect(-1e12f, 0, 10, 10), Rect(nan, nan, nan, nan)}) {
        g->beginFrame(damage);
        g->fillRect(Rect(0, 0, 64, 64), Color4B(255, 255, 255, 255));
        g->endFrame();
        EXPECT_EQ(g->readPixel(32, 32) & 0xFFFFFF, 0u) << damage.origin.x;
    }
}
