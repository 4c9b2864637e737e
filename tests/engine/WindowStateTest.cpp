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

TEST(WindowState, MinimumIsSixTenthsOfTheDesignOrWhatTheDisplayHolds) {
    struct Case {
        float usableWidth, usableHeight, leastWidth, leastHeight;
    };
    const Case cases[] = {
        {1920, 1040, 384, 682},
        {384, 682, 384, 682},   // a display just the minimum's size
        {1024, 600, 384, 600},  // too low: its height (the picture shrinks to fit)
        {300, 1040, 300, 682},  // too narrow: its width
    };
    for (const Case& c : cases) {
        const Size least = WindowState::minimumSize(kDesign, Size(c.usableWidth, c.usableHeight));
        EXPECT_EQ(least.width, c.leastWidth) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_EQ(least.height, c.leastHeight) << c.usableWidth << " x " << c.usableHeight;
    }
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
        {0, 0, 1024, 600, 384, 600},           // a first start on a low display: its minimum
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
    s.x = -20;
    s.y = 40;
    s.placed = true;
    s.save();
    SettingsStore::destroyInstance();
    const WindowState back = WindowState::load();
    EXPECT_EQ(back.width, 700);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_TRUE(back.placed);
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.y, 40);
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

TEST(WindowState, APlaceOnNoDisplayIsForgotten) {
    std::vector<std::string> log;
    Log::setSink([&](const std::string&, const std::string& line) { log.push_back(line); });
    const std::vector<Rect> displays = {Rect(0, 0, 1920, 1080), Rect(1920, 0, 1024, 600)};
    struct Case {
        int x, y;
        bool kept;
    };
    const Case cases[] = {
        {100, 100, true},
        {-499, 0, true},    // one column still on the first display
        {-500, 0, false},   // just off its left edge
        {2943, 0, true},    // one column on the second display
        {2944, 0, false},   // just past its right edge
        {2000, 600, false}, // below the second display, beside the first
        {1919, 1079, true},
    };
    for (const Case& c : cases) {
        WindowState s;
        s.width = 500;
        s.height = 900;
        s.x = c.x;
        s.y = c.y;
        s.placed = true;
        log.clear();
        s.forgetPlaceOffEvery(displays);
        EXPECT_EQ(s.placed, c.kept) << c.x << ", " << c.y;
        EXPECT_EQ(log.size(), c.kept ? 0u : 1u) << c.x << ", " << c.y;
    }
    Log::setSink(nullptr);
}
}  // namespace
