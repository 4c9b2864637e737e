#include "engine/assets/FileUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/assets/FileLock.h"
#include "engine/core/Log.h"
#include "tests/support/TestFiles.h"

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) { return ReadTestFile(path.string()); }

// A data folder and, beside it, a folder outside it that links may point at.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data());
        fs::create_directories(outside());
        engine::Log::setQuiet(true);
        engine::Log::setSink([this](const std::string&, const std::string& line) { m_log.push_back(line); });
        m_previous = files()->getWritablePath();
        files()->setWritablePath(data().string());
    }
    void TearDown() override {
        files()->setWritablePath(m_previous);
        engine::Log::setSink({});
        engine::Log::setQuiet(false);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    fs::path data() const { return m_root / "data"; }
    fs::path outside() const { return m_root / "outside"; }
    std::vector<std::string> outsideNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outside())) names.push_back(e.path().filename().string());
        return names;
    }

    TempDir m_folder{"brickbox-files"};
    fs::path m_root = m_folder.path();
    std::string m_previous;
    std::vector<std::string> m_log;
};

TEST_F(FileUtilsTest, WritesBelowTheDataFolderNeverGoThroughALink) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string written;  // below the data folder
        bool refused;
    };
    const Case cases[] = {
        {"a linked folder", [&] { fs::create_directory_symlink(outside(), data() / "icons"); }, "icons/a.png", true},
        {"a linked folder deeper down",
         [&] {
             fs::create_directory(data() / "icons");
             fs::create_directory_symlink(outside(), data() / "icons" / "sub");
         },
         "icons/sub/a.png", true},
        {"a link in the file's place",
         [&] {
             fs::create_directory(data() / "icons");
             std::ofstream(outside() / "target") << "theirs";
             fs::create_symlink(outside() / "target", data() / "icons" / "a.png");
         },
         "icons/a.png", false},
        {"a link in the settings' place",
         [&] {
             std::ofstream(outside() / "target") << "theirs";
             fs::create_symlink(outside() / "target", data() / "x.json");
         },
         "./x.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::remove_all(outside());
        fs::create_directories(data());
        fs::create_directories(outside());
        c.plant();
        const std::vector<std::string> before = outsideNames();
        const std::string path = files()->getWritablePath() + c.written;
        EXPECT_EQ(files()->writeStringAtomically(path, "ours"), !c.refused);
        EXPECT_EQ(outsideNames(), before);  // not even a temporary file
        if (fs::exists(outside() / "target")) {
            EXPECT_EQ(ReadFile(outside() / "target"), "theirs");
        }
        if (!c.refused) {
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path)));
            EXPECT_EQ(ReadFile(path), "ours");
        }
    }
}

TEST_F(FileUtilsTest, TheDataFolderItselfMayBeALink) {
    fs::create_directory_symlink(outside(), m_root / "linked-data");
    files()->setWritablePath((m_root / "linked-data").string());
    EXPECT_TRUE(files()->writeStringAtomically(files()->getWritablePath() + "./HighScore.json", "ours"));
    EXPECT_EQ(ReadFile(outside() / "HighScore.json"), "ours");
}

TEST_F(FileUtilsTest, LeftoversOfKilledSavesAreRemovedAtStart) {
    fs::create_directories(data() / "icons" / "deeper");
    fs::create_directory_symlink(outside(), data() / "linked");
    const std::vector<std::string> leftovers = {".HighScore.json.Ab3dE9", "icons/.game.png.000000"};
    const std::vector<std::string> kept = {
        "HighScore.json",        ".HighScore.json.lock", ".HighScore.json.Ab3dE",  // five letters
        ".HighScore.json.Ab3d-9", "..Ab3dE9",            "icons/game.png",
        ".settings.db.Ab3dE9x",  "linked/.HighScore.json.Ab3dE9",                     // through a link
        "icons/deeper/.game.png.000000",                                               // past the sweep's depth
    };
    for (const auto& name : leftovers) std::ofstream(data() / name) << "x";
    for (const auto& name : kept) std::ofstream(data() / name) << "x";
    fs::create_symlink(outside() / "target", data() / ".linked.json.Ab3dE9");
    // One a save still in progress holds.
    std::ofstream(data() / ".settings.db.Ab3dE9") << "x";
    int held = ::open((data() / ".settings.db.Ab3dE9").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    files()->setWritablePath(data().string());
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(data() / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(data() / name)) << name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data() / ".linked.json.Ab3dE9")));
    EXPECT_TRUE(fs::exists(data() / ".settings.db.Ab3dE9"));
    EXPECT_EQ(m_log, std::vector<std::string>{"Removed 2 temporary files left by unfinished saves in " +
                                              files()->getWritablePath()});
    ::close(held);
}

TEST_F(FileUtilsTest, BrokenCopiesStopAtTheirBound) {
    const std::string path = (data() / "HighScore.json").string();
    std::ofstream(path) << "damaged";
    for (int n = 1; n < FileUtils::kMaxBrokenCopies; ++n) std::ofstream(path + ".broken-" + std::to_string(n)) << "";
    const std::string last = path + ".broken-" + std::to_string(FileUtils::kMaxBrokenCopies);
    EXPECT_EQ(files()->copyAside(path), last);
    EXPECT_EQ(ReadFile(last), "damaged");
    EXPECT_EQ(ReadFile(path), "damaged");  // still in place
    EXPECT_EQ(files()->copyAside(path), "");
    EXPECT_EQ(files()->moveAside(path), "");
    EXPECT_EQ(ReadFile(path), "damaged");
    fs::remove(last);
    EXPECT_EQ(files()->moveAside(path), last);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileUtilsTest, ReadsStopAtTheirLimit) {
    const std::string path = (data() / "big").string();
    std::ofstream(path) << std::string(200000, 'x');
    EXPECT_EQ(files()->getStringFromFile(path, 100001).size(), 100001u);
    EXPECT_EQ(files()->getStringFromFile(path).size(), 200000u);
}

}  // namespace

// A wait for a lock another holder keeps ends when its caller gives up (a quit), not at its bound.
TEST_F(FileUtilsTest, ALockWaitEndsWhenItsCallerGivesUp) {
    const std::string path = (data() / "scores.lock").string();
    const int holder = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int asked = 0;
    engine::FileLock::Failure failure{};
    // Without the give-up this waits for an hour, past the suite's time-out.
    auto lock = engine::FileLock::acquire(path, std::chrono::hours(1), failure, [&] { return ++asked == 3; });
    EXPECT_FALSE(lock.has_value());
    EXPECT_EQ(failure, engine::FileLock::Failure::Busy);
    EXPECT_EQ(asked, 3);
    ::close(holder);
    EXPECT_TRUE(engine::FileLock::acquire(path, std::chrono::milliseconds(0), failure, [] { return true; }).has_value());
    EXPECT_EQ(failure, engine::FileLock::Failure::None);
}
