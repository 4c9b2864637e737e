// The console drawn by both of the engine's renderers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/CGameScene.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "tests/engine/support/SdlOffscreen.h"
#include "tests/support/ConsoleHarness.h"

using namespace engine;

namespace {

// The whole console drawn by the SDL renderer (the desktop window's) and by the engine's own (headless
// and the browser's): the same scene, near the same pixels (pictures map alike; text rasterisers and
// blending rounding differ).
TEST(SoftwareGraphics, ConsoleLooksAsUnderTheSdlRenderer) {
    auto consoleFrame = [](bool software) {
        ConsoleHarness h{1767225600, false};
        if (!software) {
            Director::getInstance()->setGraphics(CreateSdlOffscreenGraphics(Size(640, 1136)));
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist");
        }
        h.startConsole();
        h.console()->RunScene(1);  // the chooser's animation: the same cells in both runs, unlike a random piece
        h.frames(3);
        Graphics* g = Director::getInstance()->getGraphics();
        std::vector<uint32_t> out;
        for (int y = 0; y < 1136; ++y)
            for (int x = 0; x < 640; ++x)
                out.push_back(g->readPixel(x, y));
        return out;
    };
    const auto sdl = consoleFrame(false), soft = consoleFrame(true);
    ASSERT_EQ(sdl.size(), soft.size());
    size_t differ = 0, far = 0;
    int worst = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(int((sdl[i] >> shift) & 0xFF) - int((soft[i] >> shift) & 0xFF)));
        differ += d > 0;
        far += d > 16;
        worst = std::max(worst, d);
    }
    std::printf("pixels that differ: %zu of %zu (%zu by more than 16), largest difference %d\n", differ, sdl.size(),
                far, worst);
    EXPECT_LT(far, sdl.size() / 200);
}

}  // namespace
