#include "sdl/WindowState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestFiles.h"

using namespace engine;

namespace {
const Size kDesign(640, 1136);
const Size kUsable(1920, 1040);

TEST(WindowState, MinimumIsSixTenthsOfTheDesign) {
    const Size least = WindowState::minimumSize(kDesign);
    EXPECT_EQ(least.width, 384);
    EXPECT_EQ(least.height, 682);
}

TEST(WindowState, OpensAtTheRememberedSizeWithinTheMinimumAndTheDisplay) {
    struct Case {
        int width, height;    // remembered
        float usableWidth, usableHeight;
        float openWidth, openHeight;
    };
    const Case cases[] = {
        {0, 0, 1920, 1040, 498, 884},     // first start: 85% of the usable height, the design's shape
        {700, 900, 1920, 1040, 700, 900},
        {384, 682, 1920, 1040, 384, 682},  // the minimum itself
        {383, 681, 1920, 1040, 384, 682},  // just under it: raised
        {1920, 1040, 1920, 1040, 1920, 1040},
        {1921, 1041, 1920, 1040, 1920, 1040},  // a larger display before: held to this one
        {700, 900, 300, 500, 300, 500},        // a display smaller than the minimum: all of it
    };
    for (const Case& c : cases) {
        WindowState s;
        s.width = c.width;
        s.height = c.height;
        const Size open = s.openingSize(kDesign, Size(c.usableWidth, c.usableHeight));
        EXPECT_EQ(open.width, c.openWidth) << c.width << " x " << c.height;
        EXPECT_EQ(open.height, c.openHeight) << c.width << " x " << c.height;
    }
}

TEST(WindowState, KeptInTheSettingsStoreAndAnUnusableRecordIsForgotten) {
    std::vector<std::string> log;
    const TempDir folder("brickbox-window");
    PrepareTestFiles(folder, log);
    EXPECT_EQ(WindowState::load().width, 0);
    WindowState s;
    s.width = 700;
    s.height = 900;
    s.fullscreen = true;
    s.save();
    SettingsStore::destroyInstance();
    const WindowState back = WindowState::load();
    EXPECT_EQ(back.width, 700);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_TRUE(log.empty());

    for (auto [w, h] : {std::pair{-5, 900}, std::pair{700, 0}}) {
        SettingsStore::getInstance()->setIntegerForKey("window.width", w);
        SettingsStore::getInstance()->setIntegerForKey("window.height", h);
        log.clear();
        const WindowState bad = WindowState::load();
        EXPECT_EQ(bad.width, 0);
        EXPECT_EQ(bad.height, 0);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(bad.openingSize(kDesign, kUsable).height, 884);
    }
    SettingsStore::destroyInstance();
    Log::setSink(nullptr);
}
}  // namespace
