#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/soft/SoftwareGraphics.h"

namespace {

using engine::Platform;
using engine::PlatformOptions;
using engine::Size;

struct PlatformTest : ::testing::Test {
    void SetUp() override {
        engine::Log::setSink([this](const std::string&, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        Platform::shutdown();
        engine::Log::setSink({});
    }
    static PlatformOptions Headless(Size design) {
        PlatformOptions o;
        o.headless = true;
        o.designSize = design;
        return o;
    }
    std::vector<std::string> log;
};

// The engine knows no design size of its own: a program that gives none gets one clear line, no backend.
TEST_F(PlatformTest, AStartWithoutADesignSizeIsRefusedWithOneLine) {
    for (Size missing : {Size(0, 0), Size(640, 0), Size(-1, 1136)}) {
        log.clear();
        EXPECT_FALSE(Platform::start(Headless(missing)));
        EXPECT_FALSE(Platform::isHeadless());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("no design size"), std::string::npos) << log[0];
    }
}

// Headless, the canvas is the design size: a side past the largest a canvas may have is refused with
// one line.
TEST_F(PlatformTest, TheHeadlessCanvasSideIsBounded) {
    constexpr float kMax = engine::RgbaImage::kMaxSide;
    for (Size design : {Size(kMax, 1), Size(1, kMax), Size(kMax + 1, 1), Size(1, kMax + 1)}) {
        log.clear();
        const bool fits = design.width <= kMax && design.height <= kMax;
        EXPECT_EQ(Platform::start(Headless(design)), fits) << design.width << " x " << design.height;
        EXPECT_EQ(log.size(), fits ? 0u : 1u);
        Platform::shutdown();
    }
}

// The headless backend draws with the software renderer (the browser's) at the size handed over and runs
// its frames on the virtual clock.
TEST_F(PlatformTest, TheHeadlessBackendDrawsAtTheGivenSizeAndStepsWholeFrames) {
    ASSERT_TRUE(Platform::start(Headless(Size(64, 48))));
    EXPECT_TRUE(Platform::isHeadless());
    const engine::Graphics* g = engine::Director::getInstance()->getGraphics();
    ASSERT_NE(g, nullptr);
    EXPECT_NE(dynamic_cast<const engine::SoftwareGraphics*>(g), nullptr);
    EXPECT_EQ(g->designSize().width, 64);
    EXPECT_EQ(g->designSize().height, 48);
    EXPECT_EQ(g->readPixel(64, 0), 0u);  // just past the output

    const double before = engine::Clock::getInstance()->monotonicSeconds();
    int frames = 0;
    EXPECT_EQ(Platform::runFrameLoop([&] { return ++frames <= 3 ? engine::FrameGate::Run : engine::FrameGate::Stop; }), 0);
    EXPECT_EQ(frames, 4);  // the fourth call ends the loop before its frame
    EXPECT_NEAR(engine::Clock::getInstance()->monotonicSeconds() - before, 3 * engine::kFrameSeconds, 1e-6);
}

}  // namespace
