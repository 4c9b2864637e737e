// The two settings stores (SQLite on the desktop, the JSON file in the browser) behave the same through
// the same calls; the file store's own handling of bad files follows.
#include "store/SettingsFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestFiles.h"

using engine::SettingsFile;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class LogCapture {
public:
    LogCapture() {
        engine::Log::setQuiet(true);
        engine::Log::setSink([this](const std::string&, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        engine::Log::setSink({});
        engine::Log::setQuiet(false);
    }
    std::vector<std::string> lines;
};

template <class Store>
class SettingsRowsTest : public ::testing::Test {
protected:
    std::string path() const { return m_folder.file("settings"); }
    TempDir m_folder{"brickbox-settings-rows"};
    LogCapture m_log;
};

using Stores = ::testing::Types<SettingsStore, SettingsFile>;
TYPED_TEST_SUITE(SettingsRowsTest, Stores);

TYPED_TEST(SettingsRowsTest, ReopenedStoreReadsWhatWasWritten) {
    // Text kept byte for byte: UTF-8, a control byte, a byte that is no UTF-8, a NUL.
    static const char kOdd[] = "{\"code\": 1, \"name\": \"caf\xc3\xa9\"}\n\x01\xff\0end";
    const std::string odd(kOdd, sizeof kOdd - 1);
    {
        TypeParam store(this->path());
        store.setBoolForKey("sound", false);
        store.setIntegerForKey("LEVEL", 1);
        store.setIntegerForKey("LEVEL", 7);  // the last write wins
        store.setIntegerForKey("least", INT_MIN);
        store.setIntegerForKey("most", INT_MAX);
        store.setStringForKey("GameListAds", odd);
        store.setStringForKey("empty", "");
    }
    TypeParam store(this->path());
    EXPECT_FALSE(store.getBoolForKey("sound", true));
    EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 7);
    EXPECT_EQ(store.getIntegerForKey("least", 0), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("most", 0), INT_MAX);
    EXPECT_EQ(store.getStringForKey("GameListAds", ""), odd);
    EXPECT_EQ(store.getStringForKey("empty", "default"), "");
    EXPECT_TRUE(this->m_log.lines.empty());
}

TYPED_TEST(SettingsRowsTest, MissingKeysGiveTheDefault) {
    TypeParam store(this->path());
    EXPECT_TRUE(store.getBoolForKey("ghost", true));
    EXPECT_FALSE(store.getBoolForKey("google", false));
    EXPECT_EQ(store.getIntegerForKey("user_h", 10), 10);
    EXPECT_EQ(store.getStringForKey("GameListAds", "none"), "none");
    EXPECT_TRUE(this->m_log.lines.empty());
}

TYPED_TEST(SettingsRowsTest, ConvertsBetweenTypesOnRead) {
    TypeParam store(this->path());
    const struct {
        const char* key;
        std::function<void()> write;
        bool asBool;
        int asInt;
        const char* asText;
    } cases[] = {
        {"int5", [&] { store.setIntegerForKey("int5", 5); }, true, 5, "5"},
        {"int0", [&] { store.setIntegerForKey("int0", 0); }, false, 0, "0"},
        {"intNeg", [&] { store.setIntegerForKey("intNeg", -3); }, true, -3, "-3"},
        {"flagOn", [&] { store.setBoolForKey("flagOn", true); }, true, 1, "true"},
        {"flagOff", [&] { store.setBoolForKey("flagOff", false); }, false, 0, "false"},
        {"text42", [&] { store.setStringForKey("text42", "42"); }, true, 42, "42"},
        {"textTrue", [&] { store.setStringForKey("textTrue", "true"); }, true, -1, "true"},
        {"textWord", [&] { store.setStringForKey("textWord", "abc"); }, false, -1, "abc"},
        {"textHuge", [&] { store.setStringForKey("textHuge", "99999999999"); }, true, INT_MAX, "99999999999"},
    };
    for (const auto& c : cases) {
        c.write();
        // -1 and false are the defaults: text that spells no number gives them back.
        EXPECT_EQ(store.getBoolForKey(c.key, false), c.asBool) << c.key;
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.getStringForKey(c.key, "default"), c.asText) << c.key;
    }
}

class SettingsFileTest : public ::testing::Test {
protected:
    std::string path() const { return m_folder.file("settings.json"); }
    void writeFile(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
    TempDir m_folder{"brickbox-settings-file"};
    LogCapture m_log;
};

TEST_F(SettingsFileTest, BrokenFileIsMovedAsideAndTheStoreStartsOver) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"cut short", "{\"settings\":[{\"key\":\"LEVEL\",\"type\":\"int\",\"value\":3}"},
        {"no rows", "{\"LEVEL\": 3}"},
        {"rows not a list", "{\"settings\": {\"LEVEL\": 3}}"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"past the cap", std::string(SettingsFile::kMaxFileBytes + 1, ' ') + "{\"settings\": []}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder.path());
        fs::create_directory(m_folder.path());
        writeFile(c.bytes);
        m_log.lines.clear();
        {
            SettingsFile store(path());
            EXPECT_EQ(m_log.lines.size(), 1u);
            EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 1);
            store.setIntegerForKey("LEVEL", 4);
        }
        EXPECT_EQ(ReadTestFile(path() + ".broken-1"), c.bytes);
        EXPECT_EQ(SettingsFile(path()).getIntegerForKey("LEVEL", 1), 4);
        EXPECT_EQ(m_log.lines.size(), 1u);
    }
}

TEST_F(SettingsFileTest, FileAtTheCapIsRead) {
    const std::string rows = "{\"settings\": [{\"key\": \"LEVEL\", \"type\": \"int\", \"value\": 3}]}";
    writeFile(rows + std::string(SettingsFile::kMaxFileBytes - rows.size(), ' '));
    EXPECT_EQ(SettingsFile(path()).getIntegerForKey("LEVEL", 1), 3);
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(SettingsFileTest, ChangeThatWouldPassTheCapIsRefused) {
    SettingsFile store(path());
    store.setStringForKey("big", "");
    const size_t rest = SettingsFile::kMaxFileBytes - fs::file_size(path());
    store.setStringForKey("big", std::string(rest, 'x'));  // exactly at the cap
    EXPECT_EQ(fs::file_size(path()), SettingsFile::kMaxFileBytes);
    EXPECT_TRUE(m_log.lines.empty());
    store.setStringForKey("big", std::string(rest + 1, 'y'));
    EXPECT_EQ(m_log.lines.size(), 1u);
    EXPECT_EQ(store.getStringForKey("big", ""), std::string(rest, 'x'));
    EXPECT_EQ(SettingsFile(path()).getStringForKey("big", ""), std::string(rest, 'x'));
}

TEST_F(SettingsFileTest, MistypedRowsReadAsMissingAndTheOthersAreKept) {
    writeFile(R"({"settings": [
        {"key": "LEVEL", "type": "int", "value": "3"},
        {"key": "sound", "type": "bool", "value": 1},
        {"key": "name", "type": "colour", "value": "red"},
        {"key": 5, "type": "int", "value": 5},
        "not a row",
        {"key": "best", "type": "int", "value": 1.5},
        {"key": "kept", "type": "int", "value": 9},
        {"key": "kept", "type": "int", "value": 10}]})");
    SettingsFile store(path());
    EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 1);
    EXPECT_TRUE(store.getBoolForKey("sound", true));
    EXPECT_EQ(store.getStringForKey("name", "none"), "none");
    EXPECT_EQ(store.getIntegerForKey("best", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("kept", 0), 9);  // the first of duplicate keys counts
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(SettingsFileTest, LinkOrFolderInItsPlaceIsLeftAloneAndTheStoreWorksInMemory) {
    const std::string outside = m_folder.file("outside");
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"link", [&] { fs::create_symlink(outside, path()); }},
        {"folder", [&] { fs::create_directory(path()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path());
        c.make();
        m_log.lines.clear();
        SettingsFile store(path());
        EXPECT_EQ(m_log.lines.size(), 1u);
        store.setIntegerForKey("LEVEL", 4);
        EXPECT_EQ(store.getIntegerForKey("LEVEL", 1), 4);
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        EXPECT_FALSE(fs::exists(path() + ".broken-1"));
    }
}

TEST_F(SettingsFileTest, EveryWriteIsHandedOnOnceTheFileHoldsIt) {
    std::vector<std::string> seen;
    SettingsFile store(path(), [&] { seen.push_back(ReadTestFile(path())); });
    store.setIntegerForKey("LEVEL", 4);
    store.setBoolForKey("sound", true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], SettingsFile::format({{"LEVEL", {engine::StoredSetting::Type::Integer, 4, {}}},
                                             {"sound", {engine::StoredSetting::Type::Flag, 1, {}}}}));

    // Held changes are written once, together, at the release; a release with none writes nothing.
    store.hold();
    store.setIntegerForKey("LEVEL", 5);
    store.setIntegerForKey("SPEED", 2);
    EXPECT_EQ(store.getIntegerForKey("SPEED", 0), 2);
    EXPECT_EQ(seen.size(), 2u);
    store.release();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(SettingsFile(path()).getIntegerForKey("SPEED", 0), 2);
    EXPECT_EQ(SettingsFile(path()).getIntegerForKey("LEVEL", 0), 5);
    store.hold();
    store.release();
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
