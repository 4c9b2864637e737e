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
}  // namespace
