#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/support/TestFiles.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setQuiet(true);
        engine::Log::setSink([this](const std::string&, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        SettingsStore::destroyInstance();
        engine::Log::setSink({});
        engine::Log::setQuiet(false);
    }
    std::string dbPath() const { return m_dir + "/settings.db"; }

    void writeFile(const std::string& bytes) const {
        std::ofstream(dbPath(), std::ios::binary) << bytes;
    }
    void execSql(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The rows another connection sees: -1 while the file has no table.
    int rowsSeenFromOutside() const {
        sqlite3* db = nullptr;
        sqlite3_stmt* count = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(db);
        return rows;
    }

    // A database of our own with three settings, its bytes then changed.
    void ourDatabasePatched(const std::function<void(std::string&)>& patch) const {
        {
            SettingsStore store(dbPath());
            for (const char* key : {"KEY_A", "KEY_B", "KEY_D"}) store.setIntegerForKey(key, 5);
        }
        std::ifstream in(dbPath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        patch(bytes);
        writeFile(bytes);
    }

    TempDir m_folder{"brickbox-settings"};
    std::string m_dir = m_folder.path();
    std::vector<std::string> m_log;
};

TEST_F(SettingsStoreTest, NextInstanceReadsWhatThePreviousWrote) {
    engine::FileUtils::getInstance()->setWritablePath(m_dir);
    SettingsStore* store = SettingsStore::getInstance();
    EXPECT_EQ(store->path(), m_dir + "/settings.db");
    store->setBoolForKey("sound", false);
    store->setIntegerForKey("LEVEL", 1);
    store->setIntegerForKey("LEVEL", 7);  // the last write wins
    store->setIntegerForKey("least", INT_MIN);
    store->setStringForKey("GameListAds", "{\"code\": 1, \"name\": \"caf\xc3\xa9\"}\n");
    store->setStringForKey("empty", "");
    SettingsStore::destroyInstance();

    store = SettingsStore::getInstance();
    EXPECT_FALSE(store->getBoolForKey("sound", true));
    EXPECT_EQ(store->getIntegerForKey("LEVEL", 1), 7);
    EXPECT_EQ(store->getIntegerForKey("least", 0), INT_MIN);
    EXPECT_EQ(store->getStringForKey("GameListAds", ""), "{\"code\": 1, \"name\": \"caf\xc3\xa9\"}\n");
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(SettingsStoreTest, ABatchIsOneCommitAtItsOutermostEndAndANewFileGetsItsTableThen) {
    engine::FileUtils::getInstance()->setWritablePath(m_dir);
    SettingsStore::beginBatch();
    SettingsStore* store = SettingsStore::getInstance();  // opened inside the batch: joins it
    EXPECT_EQ(store->getIntegerForKey("GAME", 4), 4);     // a new file reads as empty
    EXPECT_EQ(rowsSeenFromOutside(), -1);
    SettingsStore::beginBatch();
    store->setIntegerForKey("GAME", 0);
    store->setIntegerForKey("SPEED", 2);
    store->setBoolForKey("sound", true);
    SettingsStore::endBatch();
    EXPECT_EQ(store->getIntegerForKey("SPEED", 0), 2);  // the batch reads its own writes
    EXPECT_EQ(rowsSeenFromOutside(), -1);               // nothing committed before the outermost end
    SettingsStore::endBatch();
    EXPECT_EQ(rowsSeenFromOutside(), 3);
    SettingsStore::endBatch();  // one end too many does nothing

    // Outside a batch every write is its own commit; a store closed inside one keeps its writes.
    store->setIntegerForKey("LEVEL", 1);
    EXPECT_EQ(rowsSeenFromOutside(), 4);
    SettingsStore::beginBatch();
    store->setIntegerForKey("LIFE", 3);
    SettingsStore::destroyInstance();
    SettingsStore::endBatch();
    EXPECT_EQ(rowsSeenFromOutside(), 5);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(SettingsStoreTest, UnusableFileIsMovedAsideAndTheStoreStartsOver) {
    auto realDatabaseCutTo = [this](double fraction) {
        return [this, fraction] {
            {
                SettingsStore store(dbPath());
                for (int i = 0; i < 40; ++i)
                    store.setStringForKey(("key" + std::to_string(i)).c_str(), std::string(1000, 'x'));
            }
            fs::resize_file(dbPath(), static_cast<uintmax_t>(static_cast<double>(fs::file_size(dbPath())) * fraction));
        };
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"garbage", [this] { writeFile(std::string(5000, '\x5a') + "not a database at all"); }},
        {"header only", realDatabaseCutTo(0.005)},
        {"truncated to a third", realDatabaseCutTo(0.33)},
        {"truncated mid-page", realDatabaseCutTo(0.71)},
        {"foreign database", [this] { execSql("CREATE TABLE scores(name TEXT, points INTEGER);"
                                              "INSERT INTO scores VALUES('x', 5);"); }},
        {"wrong schema", [this] { execSql("CREATE TABLE settings(k TEXT PRIMARY KEY, v);"
                                          "INSERT INTO settings VALUES('LEVEL', 3);"); }},
        // Opens, but every write is refused.
        {"read-only header", [this] { ourDatabasePatched([](std::string& bytes) { bytes[18] = 3; }); }},
        // Passes the quick check; a write then lands where no read finds it.
        {"rows out of key order",
         [this] { ourDatabasePatched([](std::string& bytes) { bytes[bytes.find("KEY_A") + 4] = 'C'; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        c.make();
        m_log.clear();
        {
            SettingsStore store(dbPath());
            EXPECT_EQ(m_log.size(), 1u);  // at open, before anything is read
            EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 1);
            EXPECT_EQ(store.getStringForKey("key1", "default"), "default");
            store.setIntegerForKey("LEVEL", 4);
        }
        EXPECT_TRUE(fs::exists(dbPath() + ".broken-1"));
        SettingsStore reopened(dbPath());
        EXPECT_EQ(reopened.getIntegerForKey("LEVEL", 1), 4);
        EXPECT_EQ(m_log.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, SomethingElseThanAFileIsLeftAloneAndTheStoreWorksInMemory) {
    fs::create_directory(dbPath());
    SettingsStore store(dbPath());
    EXPECT_EQ(m_log.size(), 1u);
    store.setIntegerForKey("LEVEL", 4);
    EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 4);
    EXPECT_TRUE(fs::is_directory(dbPath()));
    EXPECT_FALSE(fs::exists(dbPath() + ".broken-1"));
}

TEST_F(SettingsStoreTest, LinksAreNeverWrittenThroughAndTheStoreWorksInMemory) {
    const std::string outside = m_dir + "-outside";
    for (const char* linked : {"", "-journal"}) {
        SCOPED_TRACE(std::string("settings.db") + linked);
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        fs::remove(outside);
        if (*linked) {
            SettingsStore store(dbPath());
            store.setIntegerForKey("LEVEL", 2);
        }
        fs::create_symlink(outside, dbPath() + linked);
        m_log.clear();
        {
            SettingsStore store(dbPath());
            EXPECT_EQ(m_log, std::vector<std::string>{"Settings database " + dbPath() +
                                                      " is unusable (a symbolic link); settings are not kept this run"});
            store.setIntegerForKey("LEVEL", 4);
            EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 4);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dbPath() + linked)));
        EXPECT_FALSE(fs::exists(dbPath() + ".broken-1"));
    }
}

TEST_F(SettingsStoreTest, EarlierBrokenFilesAreKept) {
    writeFile("garbage one");
    { SettingsStore store(dbPath()); }
    writeFile("garbage two");
    { SettingsStore store(dbPath()); }
    EXPECT_TRUE(fs::exists(dbPath() + ".broken-1"));
    EXPECT_TRUE(fs::exists(dbPath() + ".broken-2"));
    EXPECT_EQ(m_log.size(), 2u);
}

// The same 4 MB cap as the browser's store, on the rows' keys and values together: a row that takes the
// store past it, found in the file or asked for, is dropped or refused with one line; the others stay.
TEST_F(SettingsStoreTest, RowsPastTheBrowsersCapAreDroppedWithOneLine) {
    constexpr size_t kCap = 4u << 20;
    struct Case {
        const char* what;
        size_t storeBytes;  // every row's key and value
        bool written;       // by the store, else straight into the file
    };
    const Case cases[] = {
        {"found at the cap", kCap, false},
        {"found a byte past it", kCap + 1, false},
        {"asked at the cap", kCap, true},
        {"asked a byte past it", kCap + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dbPath());
        m_log.clear();
        // "S" = 7 takes two bytes, "BIG" three and its value the rest.
        const std::string value(c.storeBytes - 2 - 3, 'v');
        {
            SettingsStore store(dbPath());
            store.setIntegerForKey("S", 7);
            if (c.written) store.setStringForKey("BIG", value);
        }
        if (!c.written) execSql(("INSERT INTO settings VALUES('BIG', 'text', '" + value + "')").c_str());
        SettingsStore store(dbPath());
        const bool fits = c.storeBytes <= kCap;
        EXPECT_EQ(store.getStringForKey("BIG", "gone").size(), fits ? value.size() : 4u);
        EXPECT_EQ(store.getIntegerForKey("S", 0), 7);
        ASSERT_EQ(m_log.size(), fits ? 0u : 1u);
        if (!fits) {
            EXPECT_NE(m_log[0].find("Setting BIG"), std::string::npos) << m_log[0];
        }
    }
}

}  // namespace
