// The shipped asset set, loaded the way the program loads it: both atlases through the sprite-frame
// cache (the console's one protected with the build's key), the loose pictures and the font through the
// graphics backend, every sound of the sound table and every attract-animation frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "tests/support/EngineHarness.h"

namespace {

using engine::Rect;
using engine::Size;

const std::string kResources = BRICKBOX_RESOURCES_DIR;

// Every frame the console looks up in its atlas.
std::vector<std::string> ConsoleFrames() {
    std::vector<std::string> names = {"bg4.png",      "empty.png",     "black.png",  "score.png",  "hiscore.png",
                                      "speed.png",    "level.png",     "sound_on.png", "sound_off.png", "tea.png",
                                      "down_1.png",   "down_0.png",    "left_1.png", "left_0.png", "right_1.png",
                                      "right_0.png",  "turn_1.png",    "turn_0.png", "small_10.png",
                                      "small_11.png", "small_20.png",  "small_21.png"};
    for (char d = '0'; d <= '9'; ++d) names.push_back(std::string(1, d) + ".png");
    return names;
}

std::vector<std::string> FontFrames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string(1, c) + ".png");
    for (char c = '0'; c <= '9'; ++c) names.push_back(std::string(1, c) + ".png");
    return names;
}

struct Rgb {
    int r, g, b;
};

// Gives each test a running engine with empty caches, and helpers to look up a frame, draw it and
// read pixels back. A test loads its own atlases, then draws between beginFrame and endFrame.
class AssetSetTest : public ::testing::Test {
protected:
    // The harness has to stand before the Director is asked for its graphics. The caches are
    // singletons, so what an earlier test loaded could otherwise still be found here.
    void SetUp() override {
        // The headless platform's own off-screen target, as the program draws into.
        m_engine = std::make_unique<EngineHarness>(1767225600, Size(kDesignWidth, kDesignHeight));
        m_graphics = engine::Director::getInstance()->getGraphics();
        ASSERT_NE(m_graphics, nullptr);
        // Each test loads what it looks at.
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({kResources + "/"});
    }

    // Runs after a failed ASSERT too, so the wrong key or the quiet log set by one test cannot
    // leak into the next. The caches are emptied while the engine still stands.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::TextureCipher::setKey(build::kTextureKey);
        engine::Log::setQuiet(false);
        m_engine.reset();
    }

    static engine::SpriteFrame* Frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    // Draws a frame at its natural size, its lower-left corner at (x, y) in design points.
    void Draw(const engine::SpriteFrame* frame, float x, float y) {
        const Size& s = frame->getOriginalSize();
        m_graphics->drawTexture(*frame->getTexture(), frame->getRect(), frame->isRotated(), Rect(x, y, s.width, s.height),
                                255);
    }

    // A design point's colour; design y grows upwards, the surface's rows downwards.
    Rgb Pixel(float x, float y) const {
        // Design y 0 is the bottom row, kDesignHeight - 1, and design y kDesignHeight - 1 is row
        // 0.
        uint32_t argb = m_graphics->readPixel(static_cast<int>(x), static_cast<int>(kDesignHeight - 1 - y));
        // The colour comes packed as 0xAARRGGBB; the alpha byte is dropped.
        return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)};
    }

    std::unique_ptr<EngineHarness> m_engine;
    engine::Graphics* m_graphics = nullptr;
};

TEST_F(AssetSetTest, ConsoleAtlasLoadsWithTheBuildKeyOnly) {
    // Differs from the build's key in a single bit, which must be enough to make the load fail.
    const uint32_t wrong[4] = {build::kTextureKey[0] ^ 1u, build::kTextureKey[1], build::kTextureKey[2],
                               build::kTextureKey[3]};
    engine::TextureCipher::setKey(wrong);
    engine::Log::setQuiet(true);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    EXPECT_EQ(Frame("bg4.png"), nullptr);
    engine::Log::setQuiet(false);

    // The same file must load after the failed try, so a failure may leave nothing behind that
    // blocks it.
    engine::TextureCipher::setKey(build::kTextureKey);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    int rotated = 0;
    for (const std::string& name : ConsoleFrames()) {
        const engine::SpriteFrame* frame = Frame(name);
        ASSERT_NE(frame, nullptr) << name;
        const Rect& r = frame->getRect();
        // The frame's rect keeps the upright size, while a rotated frame lies in the sheet with
        // its sides swapped: a frame of 30 by 50 takes 50 by 30 there. The bounds have to be
        // tested with the swapped sides.
        const float texW = frame->isRotated() ? r.size.height : r.size.width;
        const float texH = frame->isRotated() ? r.size.width : r.size.height;
        EXPECT_LE(r.minX() + texW, frame->getTexture()->width()) << name;
        EXPECT_LE(r.minY() + texH, frame->getTexture()->height()) << name;
        rotated += frame->isRotated() ? 1 : 0;
    }
    // Without rotated frames in the atlas the swapped branch above would go unchecked.
    EXPECT_GE(rotated, 2) << "both ways of storing a frame are in use";
}

TEST_F(AssetSetTest, ConsolePicturesHaveTheSizesTheLayoutNeeds) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    const Size bg = Frame("bg4.png")->getOriginalSize();
    EXPECT_EQ(bg.width, kDesignWidth);
    EXPECT_EQ(bg.height, kDesignHeight);
    // Cells fit the board pitch, and the 17.4-point preview pitch too.
    for (const char* cell : {"black.png", "empty.png"}) {
        const Size s = Frame(cell)->getOriginalSize();
        EXPECT_LE(s.width, 17.4f) << cell;
        EXPECT_LE(s.height, 17.4f) << cell;
    }
    // The three direction buttons: round pictures of one size, the layout's reference.
    const Size down = Frame("down_1.png")->getOriginalSize();
    EXPECT_EQ(down.width, down.height);
    for (const char* button : {"down_0.png", "left_1.png", "left_0.png", "right_1.png", "right_0.png"}) {
        EXPECT_EQ(Frame(button)->getOriginalSize().width, down.width) << button;
        EXPECT_EQ(Frame(button)->getOriginalSize().height, down.height) << button;
    }
    // For the turn button and the pills only the width has to agree; their heights are left free.
    EXPECT_EQ(Frame("turn_0.png")->getOriginalSize().width, Frame("turn_1.png")->getOriginalSize().width);
    for (const char* pill : {"small_10.png", "small_11.png", "small_21.png"})
        EXPECT_EQ(Frame(pill)->getOriginalSize().width, Frame("small_20.png")->getOriginalSize().width) << pill;
}

TEST_F(AssetSetTest, ConsoleFramesDrawTheirPictures) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    const Rect screen(0, 0, kDesignWidth, kDesignHeight);

    // The case is bright and warm, the LCD window greenish grey behind the board.
    m_graphics->beginFrame(screen);
    Draw(Frame("bg4.png"), 0, 0);
    // Heights taken from the top are subtracted from kDesignHeight, so this point lies 360 below
    // the upper edge. It is read before the cells are drawn, while only the background is there.
    const Rgb lcd = Pixel(255, kDesignHeight - 360);
    const Rgb caseBelow = Pixel(320, 60);
    EXPECT_GT(lcd.g, lcd.r);
    EXPECT_GT(lcd.g, lcd.b);
    EXPECT_GT(caseBelow.r, caseBelow.b + 80);
    EXPECT_GT(caseBelow.g, caseBelow.b + 40);

    // A lit cell is dark at its centre; an unlit one only shades the LCD a little.
    Draw(Frame("black.png"), 145 + 2.5f, kDesignHeight - 140 - 22 + 2.5f);
    Draw(Frame("empty.png"), 145 + 22 + 2.5f, kDesignHeight - 140 - 22 + 2.5f);
    // The first cell starts at x 145 with a pitch of 22, so the centres are 145 + 11 = 156, then
    // 178 and 200; the row's centre is 140 + 11 = 151 from the top. No cell is drawn at 200, which
    // gives the bare LCD to compare with.
    const Rgb lit = Pixel(156, kDesignHeight - 151);
    const Rgb ghost = Pixel(178, kDesignHeight - 151);
    const Rgb bare = Pixel(200, kDesignHeight - 151);
    EXPECT_LT(lit.g, 60);
    // The two checks together hold the unlit cell darker than the bare LCD by 1 to 39 steps of
    // green.
    EXPECT_LT(ghost.g, bare.g);
    EXPECT_GT(ghost.g, bare.g - 40);
    m_graphics->endFrame();

    // Every frame puts some ink on a plain white ground.
    for (const std::string& name : ConsoleFrames()) {
        const engine::SpriteFrame* frame = Frame(name);
        const Size s = frame->getOriginalSize();
        m_graphics->beginFrame(screen);
        m_graphics->fillRect(screen, {255, 255, 255, 255});
        Draw(frame, 0, 0);
        m_graphics->endFrame();
        // The frame stands with its corner at (0, 0), so these loops cover just its own area. A
        // pixel counts as inked when at least one channel falls below 250, which passes over tints
        // too faint to tell from white.
        int inked = 0;
        for (int y = 0; y < static_cast<int>(s.height); ++y)
            for (int x = 0; x < static_cast<int>(s.width); ++x) {
                const Rgb p = Pixel(static_cast<float>(x), static_cast<float>(y));
                inked += (p.r < 250 || p.g < 250 || p.b < 250) ? 1 : 0;
            }
        EXPECT_GT(inked, 0) << name;
    }

    // Each direction button carries its own arrow: no two of the three pictures are alike.
    std::vector<std::vector<Rgb>> arrows;
    for (const char* name : {"down_1.png", "left_1.png", "right_1.png"}) {
        const Size s = Frame(name)->getOriginalSize();
        m_graphics->beginFrame(screen);
        m_graphics->fillRect(screen, {255, 255, 255, 255});
        Draw(Frame(name), 0, 0);
        m_graphics->endFrame();
        arrows.emplace_back();
        for (int y = 0; y < static_cast<int>(s.height); ++y)
            for (int x = 0; x < static_cast<int>(s.width); ++x)
                arrows.back().push_back(Pixel(static_cast<float>(x), static_cast<float>(y)));
    }
    // Runs over the three pairs 0-1, 0-2 and 1-2. Index i is the same place in both pictures only
    // because they have one size, which the layout test above checks.
    for (size_t a = 0; a < arrows.size(); ++a)
        for (size_t b = a + 1; b < arrows.size(); ++b) {
            int differing = 0;
            // Only green is compared, and a difference of up to 16 is ignored, so slight shading
            // does not count as another arrow.
            for (size_t i = 0; i < arrows[a].size(); ++i)
                differing += std::abs(arrows[a][i].g - arrows[b][i].g) > 16 ? 1 : 0;
            EXPECT_GT(differing, 200) << a << " against " << b;
        }
}

TEST_F(AssetSetTest, FontAtlasLoadsUnprotected) {
    // The caches start empty, so the digits found here come from this sheet and not from the
    // console's atlas.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/Font.plist"));
    for (const std::string& name : FontFrames()) EXPECT_NE(Frame(name), nullptr) << name;
}

// The letter sheet loads after the console's atlas and takes over "0.png".."9.png"; the read-outs must
// look the same either way.
TEST_F(AssetSetTest, DigitsLookTheSameWhicheverAtlasLoadedLast) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    const Rect strip(0, 0, 10 * 24, 40);
    // Looks the frames up afresh on each call, so the second call draws whatever the cache holds
    // after the second load. The same ground colour under both makes half-transparent edges blend
    // alike.
    auto drawDigits = [&] {
        std::vector<Rgb> pixels;
        m_graphics->beginFrame(strip);
        m_graphics->fillRect(strip, {156, 170, 141, 255});
        for (int d = 0; d < 10; ++d) Draw(Frame(std::to_string(d) + ".png"), 24.0f * d, 0);
        m_graphics->endFrame();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 240; ++x) pixels.push_back(Pixel(static_cast<float>(x), static_cast<float>(y)));
        return pixels;
    };
    ASSERT_TRUE(cache->addSpriteFramesWithFile("Plists/brick_retro.plist"));
    const std::vector<Rgb> console = drawDigits();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("Plists/Font.plist"));
    const std::vector<Rgb> letters = drawDigits();
    size_t differing = 0;
    for (size_t i = 0; i < console.size(); ++i)
        differing += (console[i].r != letters[i].r || console[i].g != letters[i].g || console[i].b != letters[i].b);
    EXPECT_EQ(differing, 0u);
}

TEST_F(AssetSetTest, LoosePicturesAndTheFontLoad) {
    const struct {
        const char* file;
        int width, height;
    } pictures[] = {{"splash_marlo_p.jpg", 640, 1136},
                    {"common/btnClose_0.png", 60, 60},
                    {"common/btnClose_1.png", 60, 60},
                    {"common/game_default.png", 100, 100}};
    for (const auto& p : pictures) {
        auto texture = engine::TextureCache::getInstance()->addImage(p.file);
        ASSERT_NE(texture, nullptr) << p.file;
        EXPECT_EQ(texture->width(), p.width) << p.file;
        EXPECT_EQ(texture->height(), p.height) << p.file;
    }
    Size size;
    const std::string font = engine::FileUtils::getInstance()->fullPathForFilename("fonts/arial.ttf");
    EXPECT_NE(m_graphics->renderText(font, 14, {0, 0, 0, 255}, "Start/Pause", 0, size), nullptr);
    EXPECT_GT(size.width, 40);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(
        engine::FileUtils::getInstance()->fullPathForFilename("fonts/LICENSE-LiberationSans.txt")));
}

// Walks the MPEG audio frames of a file from its first byte to its last; the play time in seconds, or
// a negative value when a frame header is broken or the last frame is cut short.
double Mp3Seconds(const std::vector<unsigned char>& data) {
    // Kilobits per second by the header's bitrate index. The zeros at 0 (free format) and 15 (not
    // allowed) make the walk give up below.
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG-1 layer III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};     // MPEG-2 and 2.5 layer III
    // Sample rates by the header's version bits: 0 is MPEG-2.5, 1 is reserved, 2 is MPEG-2 and 3
    // is MPEG-1.
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    size_t at = 0;
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= data.size()) {
        const unsigned char* h = &data[at];
        const int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3, bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
        // Eleven set bits mark a header, and layer value 1 means layer III. An ID3 tag in front of
        // the audio is refused here as well, since it does not start with 0xff.
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0 || version == 1 || layer != 1 || rateIndex == 3) return -1;
        const bool mpeg1 = version == 3;
        const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
        const int rate = kRates[version][rateIndex];
        if (bitrate == 0) return -1;
        const int samples = mpeg1 ? 1152 : 576;
        // Frame length in whole bytes plus the padding bit. For MPEG-1 at 128 kbit/s and 44100 Hz:
        // 1152 / 8 * 128000 / 44100 = 417 after rounding down, or 418 with padding. Such a frame
        // plays 1152 / 44100 s, about 26 ms.
        at += static_cast<size_t>(samples / 8 * bitrate / rate + ((h[2] >> 1) & 1));
        seconds += static_cast<double>(samples) / rate;
        ++frames;
    }
    // A frame cut short carries at past the end, and one to three stray bytes leave it before the
    // end; both give -1. Empty data has no frame and gives -1 too.
    return at == data.size() && frames > 0 ? seconds : -1;
}

// The time bounds are positive, so the -1 of a broken file fails the lower one. The files are also
// compared with each other, so one sound copied under a second name is caught.
TEST_F(AssetSetTest, EverySoundOfTheTableIsWholeMp3) {
    const struct {
        const char* file;
        double minSeconds, maxSeconds;
    } sounds[] = {{BGM_START, 20, 40},          {EFFECT_ADD, 0.05, 2},    {EFFECT_BOOM, 0.05, 2},
                  {EFFECT_CHANGE, 0.05, 2},     {EFFECT_CHANGE2, 0.02, 2}, {EFFECT_DELETE, 0.05, 2},
                  {EFFECT_NEXT, 0.05, 2},       {EFFECT_PAUSE, 0.05, 2},  {EFFECT_SOUNDOFF, 0.05, 2},
                  {EFFECT_SOUNDON, 0.05, 2},    {EFFECT_WALL, 0.02, 2}};
    std::vector<std::vector<unsigned char>> seen;
    for (const auto& s : sounds) {
        auto data = engine::FileUtils::getInstance()->getDataFromFile(
            engine::FileUtils::getInstance()->fullPathForFilename(s.file));
        ASSERT_TRUE(data.has_value()) << s.file;
        const double seconds = Mp3Seconds(*data);
        EXPECT_GE(seconds, s.minSeconds) << s.file;
        EXPECT_LE(seconds, s.maxSeconds) << s.file;
        for (const auto& other : seen) EXPECT_NE(other, *data) << s.file << " is a copy of another sound";
        seen.push_back(std::move(*data));
    }
}

TEST_F(AssetSetTest, EveryAnimationFrameHoldsOneFullBoard) {
    int lit = 0;
    for (int game = 0; game < GAME_COUNT; ++game)
        for (int frame = 1; frame <= ANIM_FRAMES; ++frame) {
            char name[32];
            // Game 0, frame 1 gives "Anims/a1_1.txt"; game 1 goes on with 'b'.
            std::snprintf(name, sizeof name, "Anims/%c1_%d.txt", 'a' + game, frame);
            const std::string text = engine::FileUtils::getInstance()->getStringFromFile(
                engine::FileUtils::getInstance()->fullPathForFilename(name));
            // A board is 20 rows of 10 cells, so 200. '0' is a lit cell and '-' an unlit one,
            // other characters are not counted as cells, and the last row needs its newline to
            // make 20. Only the totals are checked, not each row's width.
            int cells = 0, rows = 0;
            for (char c : text) {
                cells += (c == '0' || c == '-') ? 1 : 0;
                lit += c == '0' ? 1 : 0;
                rows += c == '\n' ? 1 : 0;
            }
            EXPECT_EQ(cells, 200) << name;
            EXPECT_EQ(rows, 20) << name;
        }
    // Counted over all files together, so a single frame may be wholly dark.
    EXPECT_GT(lit, 0);
}

}  // namespace
