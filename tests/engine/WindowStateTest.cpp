#include "sdl/WindowState.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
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

    // Each record as SQL values for the width and the height; the largest side kept is 16384.
    struct Record {
        const char* width;
        const char* height;
        bool usable;
    };
    const Record records[] = {
        {"-5", "900", false},           {"700", "0", false},          {"'wide'", "900", false},
        {"'wide'", "NULL", false},      {"x'0102'", "x'0304'", false}, {"NULL", "'tall'", false},
        {"16384", "16384", true},       {"16385", "900", false},      {"700", "16385", false},
        {"2147483648", "2147483648", false},
    };
    const std::string db = SettingsStore::getInstance()->path();
    for (const Record& r : records) {
        SCOPED_TRACE(std::string(r.width) + " x " + r.height);
        SettingsStore::destroyInstance();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        const std::string sql = std::string("DELETE FROM settings; ") +
                                "INSERT INTO settings SELECT 'window.width', 'int', " + r.width + " WHERE " + r.width +
                                " IS NOT NULL; INSERT INTO settings SELECT 'window.height', 'int', " + r.height +
                                " WHERE " + r.height + " IS NOT NULL;";
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        log.clear();
        const WindowState read = WindowState::load();
        EXPECT_EQ(log.size(), r.usable ? 0u : 1u);
        if (r.usable) continue;
        EXPECT_EQ(read.width, 0);
        EXPECT_EQ(read.height, 0);
        // Forgotten: a first start's size, in the console's shape.
        const Size open = read.openingSize(kDesign, kUsable);
        EXPECT_EQ(open.height, 884);
        EXPECT_EQ(open.width, std::floor(884 * kDesign.width / kDesign.height));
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
