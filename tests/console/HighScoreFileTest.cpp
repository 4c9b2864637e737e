// HighScore.json as an attacker or an unlucky user leaves it: damaged, deep, huge, linked elsewhere,
// or saved by two copies of the program at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/CGeneralManager.h"
#include "console/HighScoreFile.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/console/ManagerFixture.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Nested(2) gives "[[]]". Each level is one array inside the one before.
std::string Nested(int levels) {
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

// Lacks the closing brace on purpose: as it stands it is a file cut short, and cases append "}" or
// further members to it.
constexpr const char* kNine = R"({"HighScore":[1,2,3,4,5,6,7,8,9])";
// The same nine after a best of 1250 replaced the 7 in slot 6, with nothing else in the file.
constexpr const char* kNineSaved = R"({"HighScore":[1,2,3,4,5,6,1250,8,9]})";

// Adds to the fixture what the file tests share: storing a text as the file, reading all nine
// slots, and one check that takes a case through load, save and reload.
struct HighScoreSaves : ManagerFixture {
    std::string logged() const { return h.dataDir() + "./HighScore.json"; }  // as the log names it
    // Copies are numbered from 1, so the first one kept after store() is copy(1).
    std::string copy(int n) const { return file() + ".broken-" + std::to_string(n); }
    // Also removes the lock file and the numbered copies, as their names start the same way. A
    // copy left by an earlier case would take number 1, and check() would compare the wrong file.
    void store(const std::string& text) const {
        for (const auto& entry : fs::directory_iterator(h.dataDir()))
            if (entry.path().filename().string().rfind("HighScore.json", 0) == 0) fs::remove(entry.path());
        std::ofstream(file(), std::ios::binary) << text;
    }
    std::vector<int> loaded(CGeneralManager* gm) const {
        std::vector<int> scores;
        for (int i = 0; i < GAME_COUNT; ++i) scores.push_back(gm->GetHighScore(i));
        return scores;
    }

    struct Case {
        const char* name;
        std::string stored;
        std::vector<int> loaded;
        std::string saved;  // after a best score of 1250 in slot 6
        // Cases that leave this out expect a copy to be kept.
        bool copied = true;
    };
    // Loads the stored text, saves a new best, and reads the result back.
    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        // Stored before fresh(), which loads it, while the save further down has to work from the
        // file again.
        store(c.stored);
        CGeneralManager* gm = fresh();
        EXPECT_EQ(loaded(gm), c.loaded);
        gm->SetHighScore(6, 1250);
        EXPECT_TRUE(gm->SaveHighScoreToFile());
        EXPECT_EQ(ReadTestFile(file()), c.saved);
        if (c.copied) {
            EXPECT_EQ(ReadTestFile(copy(1)), c.stored);  // kept before it was written over
            // Either message will do, damaged or too large, but the two counts must add up to one.
            EXPECT_EQ(h.logCount(logged() + " is damaged; kept it as " + logged() + ".broken-1") +
                          h.logCount(logged() + " is too large to rewrite whole; kept it as " + logged() + ".broken-1"),
                      1);
        } else {
            EXPECT_FALSE(fs::exists(copy(1)));
        }
        // A second start on the file just written; any complaint in its log would mean the save
        // left something it cannot read itself.
        fresh();
        EXPECT_EQ(h.logLines().size(), 0u);  // what was saved reads back whole
    }
};

TEST_F(HighScoreSaves, DamagedFileKeepsEveryReadableSlotAndACopyOfItself) {
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> noThird = {1, 2, 0, 4, 5, 6, 7, 8, 9};
    const std::string savedNoThird = R"({"HighScore":[1,2,0,4,5,6,1250,8,9]})";
    const Case cases[] = {
        {"a string", R"({"HighScore":[1,2,"3",4,5,6,7,8,9]})", noThird, savedNoThird},
        {"a fraction", R"({"HighScore":[1,2,3.5,4,5,6,7,8,9]})", noThird, savedNoThird},
        {"past 32 bits", R"({"HighScore":[1,2,4294967296,4,5,6,7,8,9]})", noThird, savedNoThird},
        {"past the int range", R"({"HighScore":[1,2,2147483648,4,5,6,7,8,9]})", noThird, savedNoThird},
        {"at the double range", R"({"HighScore":[1,2,1e308,4,5,6,7,8,9],"kept":true})", noThird,
         R"({"HighScore":[1,2,0,4,5,6,1250,8,9],"kept":true})"},
        {"past the double range", R"({"HighScore":[1,2,1e309,4,5,6,7,8,9],"kept":true})", noThird, savedNoThird},
        {"far past it, negative", R"({"HighScore":[1,2,-1e400,4,5,6,7,8,9]})", noThird, savedNoThird},
        {"past it in another member", R"({"x":[1e400,"\"1e400"],"HighScore":[1,2,3,4,5,6,7,8,9]})",
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, kNineSaved},
        {"an object", R"({"HighScore":[1,2,{"v":3},4,5,6,7,8,9],"kept":true})", noThird,
         R"({"HighScore":[1,2,0,4,5,6,1250,8,9],"kept":true})"},
        {"cut after the array", kNine, all, kNineSaved},
        {"cut in a number", R"({"HighScore":[1,2,3,4,5,6,7,8,90)", {1, 2, 3, 4, 5, 6, 7, 8, 0},
         R"({"HighScore":[1,2,3,4,5,6,1250,8,0]})"},
        {"over the size cap", std::string(kNine) + R"(,"pad":")" + std::string(HighScoreFile::kMaxBytes, 'x') + "\"}",
         all, kNineSaved},
        {"binary bytes", std::string("\x00\xff\xfe\x13\x89PNG", 8), {0, 0, 0, 0, 0, 0, 0, 0, 0},
         R"({"HighScore":[0,0,0,0,0,0,1250,0,0]})"},
        {"bytes after a NUL", std::string(kNine) + "}" + std::string(1, '\0') + "tail", all, kNineSaved},
        {"invalid UTF-8 later", std::string(kNine) + ",\"k\xc3\x28\":1}", all, kNineSaved},
        {"more slots than games", R"({"HighScore":[1,2,3,4,5,6,7,8,9,10,11]})", all,
         R"({"HighScore":[1,2,3,4,5,6,1250,8,9,10,11]})", false},
        {"a second score list", R"({"HighScore":[1,2],"HighScore":[7,7,7,7,7,7,7,7,7,7]})", {1, 2, 0, 0, 0, 0, 0, 0, 0},
         R"({"HighScore":[1,2,0,0,0,0,1250,0,0],"HighScore":[7,7,7,7,7,7,7,7,7,7]})", false},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(HighScoreSaves, NoDepthCrashesALoadOrASave) {
    // A reader that called itself once per bracket would need 80000 nested calls here.
    const int deep = 80000;
    // The top object takes one level itself, so this many arrays inside it reach the bound
    // exactly.
    const int atBound = HighScoreFile::kMaxDepth - 1;  // under the top object
    // At the bound the extra member is written back and no copy is made. One level more and it is
    // dropped, with the old file kept as a copy. A slot that is too deep costs only itself: 1,
    // deep, 3 loads as 1, 0, 3.
    const Case cases[] = {
        {"a deep member", std::string(kNine) + ",\"x\":" + Nested(deep) + "}", {1, 2, 3, 4, 5, 6, 7, 8, 9}, kNineSaved,
         true},
        {"a deep slot", R"({"HighScore":[1,)" + Nested(deep) + ",3]}", {1, 0, 3, 0, 0, 0, 0, 0, 0},
         R"({"HighScore":[1,0,3,0,0,0,1250,0,0]})", true},
        {"deep, cut short", R"({"HighScore":[1,2],"x":)" + std::string(deep, '['), {1, 2, 0, 0, 0, 0, 0, 0, 0},
         R"({"HighScore":[1,2,0,0,0,0,1250,0,0]})", true},
        {"at the depth bound", std::string(kNine) + ",\"x\":" + Nested(atBound) + "}", {1, 2, 3, 4, 5, 6, 7, 8, 9},
         R"({"HighScore":[1,2,3,4,5,6,1250,8,9],"x":)" + Nested(atBound) + "}", false},
        {"just past it", std::string(kNine) + ",\"x\":" + Nested(atBound + 1) + "}", {1, 2, 3, 4, 5, 6, 7, 8, 9},
         kNineSaved, true},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(HighScoreSaves, SizeCapIsReadUpToItsLastByte) {
    auto padded = [](const std::string& scores, size_t size) {
        const std::string head = R"({"HighScore":[)" + scores + R"(],"pad":")";
        // The 2 stands for the closing quote and brace, so the result is exactly `size` bytes
        // long.
        return head + std::string(size - head.size() - 2, 'x') + "\"}";
    };
    // Slot 6 already holds 1250, so check() raises nothing and the save must give back the same
    // bytes.
    const std::string atCap = padded("1,2,3,4,5,6,1250,8,9", HighScoreFile::kMaxBytes);
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 1250, 8, 9};
    // In the last case the file still fits, but turning 7 into 1250 adds three bytes and takes it
    // past the cap, so the padding is dropped and the old file copied. One byte past it, the
    // scores are still read, as they stand at the front.
    const Case cases[] = {
        {"at the size cap", atCap, all, atCap, false},
        {"one byte past it", atCap + " ", all, kNineSaved},
        {"at the cap, a save growing past it", padded("1,2,3,4,5,6,7,8,9", HighScoreFile::kMaxBytes),
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, kNineSaved},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(HighScoreSaves, DamagedFileWithNoRoomForACopyIsNotWrittenOver) {
    store(R"({"HighScore":[1,2,"3"]})");
    for (int n = 1; n <= engine::FileUtils::kMaxBrokenCopies; ++n) std::ofstream(copy(n)) << "";
    CGeneralManager* gm = fresh();
    gm->SetHighScore(6, 1250);
    EXPECT_FALSE(gm->SaveHighScoreToFile());
    EXPECT_EQ(ReadTestFile(file()), R"({"HighScore":[1,2,"3"]})");
    EXPECT_EQ(h.logCount(notSaved(logged() + " is damaged and no copy of it can be kept")), 1);
    EXPECT_EQ(gm->GetHighScore(6), 1250);
}

TEST_F(HighScoreSaves, ASaveNeverLowersABestStoredMeanwhile) {
    store(R"({"HighScore":[0,0,0,0,0,0,0,0,0]})");
    // Loads nine zeros; the file changes only after this.
    CGeneralManager* gm = fresh();
    // Another copy of the program on the same folder saves a best of its own.
    std::ofstream(file()) << R"({"HighScore":[0,0,0,900,0,0,2000,0,0],"v":1})";
    gm->SetHighScore(6, 1250);
    gm->SetHighScore(2, 40);
    EXPECT_TRUE(gm->SaveHighScoreToFile());
    // The save reads the file again and keeps the larger value of each slot: 2000 stays over 1250,
    // 900 over 0, and 40 replaces 0. The member "v", added meanwhile, stays too.
    EXPECT_EQ(ReadTestFile(file()), R"({"HighScore":[0,0,40,900,0,0,2000,0,0],"v":1})");
    // The merge works both ways: the manager now knows the best it found in the file.
    EXPECT_EQ(gm->GetHighScore(3), 900);
    EXPECT_FALSE(fs::exists(copy(1)));
}

TEST_F(HighScoreSaves, TwoCopiesSavingAtOnceKeepBothBests) {
    store(R"({"HighScore":[0,0,0,0,0,0,0,0,0]})");
    fresh();
    constexpr int kSaves = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Set after the fork, so only the child's own logging is silenced.
            engine::Log::setQuiet(true);
            engine::Log::setSink({});
            CGeneralManager* gm = CGeneralManager::getInstance();
            for (int k = 1; k <= kSaves; ++k) {
                // Each child raises only its own slot. If one wrote back an old value of the
                // other's, a slot could end below 40.
                gm->SetHighScore(c, k);
                // Leaves by _exit, because a child that returned from here would carry on with the
                // rest of the test run and the fixture's clean-up as a second process. The 3
                // reaches the parent as a failed save.
                if (!gm->SaveHighScoreToFile()) ::_exit(3);
            }
            ::_exit(0);
        }
    }
    // Both children must have ended before the file is read.
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The parent's own manager still has the zeros from before the fork, so a new one reads the
    // file.
    CGeneralManager* gm = fresh();
    EXPECT_EQ(gm->GetHighScore(0), kSaves);
    EXPECT_EQ(gm->GetHighScore(1), kSaves);
}

TEST_F(HighScoreSaves, ALockHeldPastTheWaitFailsTheSaveAndKeepsTheFile) {
    store(kNine + std::string("}"));
    CGeneralManager* gm = fresh();
    gm->SetHighScore(6, 1250);
    int holder = ::open((file() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(gm->SaveHighScoreToFile());
    EXPECT_EQ(h.logCount(notSaved(logged() + ".lock is held by another process")), 1);
    EXPECT_EQ(ReadTestFile(file()), kNine + std::string("}"));
    // The next start, the lock still held, has the best; the first save that gets the lock writes it.
    gm = fresh();
    EXPECT_EQ(gm->GetHighScore(6), 1250);
    ::close(holder);
    EXPECT_TRUE(gm->SaveHighScoreToFile());
    EXPECT_EQ(ReadTestFile(file()), kNineSaved);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, "x"), "");
}

TEST_F(HighScoreSaves, ABestThatCannotBeWrittenWaitsInTheSettingsForTheNextStart) {
    struct Case {
        const char* what;
        std::string folder;  // made in the way
        std::string cause;
    };
    const Case cases[] = {
        {"a folder for the lock file", file() + ".lock",
         "cannot open the lock file " + logged() + ".lock: Is a directory"},
        {"a folder for the file", file(), "cannot write " + logged() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(kNine + std::string("}"));
        fs::remove(file());
        fs::create_directory(c.folder);
        CGeneralManager* gm = fresh();
        gm->SetHighScore(6, 1250);
        EXPECT_FALSE(gm->SaveHighScoreToFile());
        EXPECT_EQ(h.logCount(notSaved(c.cause)), 1) << (h.logLines().empty() ? "" : h.logLines()[0]);
        fs::remove(c.folder);
        gm = fresh();  // the next start
        EXPECT_EQ(gm->GetHighScore(6), 1250);
        EXPECT_TRUE(gm->SaveHighScoreToFile());
        EXPECT_EQ(ReadTestFile(file()), R"({"HighScore":[0,0,0,0,0,0,1250,0,0]})");
        EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, "x"), "");
    }
}

TEST_F(HighScoreSaves, ADataFolderRemovedDuringTheRunFailsTheSaveAndSaysSo) {
    CGeneralManager* gm = fresh();
    gm->SetHighScore(6, 1250);
    fs::remove_all(h.dataDir());
    EXPECT_FALSE(gm->SaveHighScoreToFile());
    EXPECT_EQ(h.logCount(notSaved("cannot open the lock file " + logged() + ".lock: No such file or directory", false)),
              1);
    fs::create_directory(h.dataDir());
}

TEST_F(HighScoreSaves, LinksInTheFilesPlaceAreNeverWrittenThrough) {
    const std::string outside = h.dataDir() + "../" + fs::path(h.dataDir()).parent_path().filename().string() + "-outside";
    std::ofstream(outside) << R"({"HighScore":[5,5,5,5,5,5,5,5,5]})";
    // A link in the file's place: read, then replaced by a file of our own.
    store("");
    fs::remove(file());
    fs::create_symlink(outside, file());
    CGeneralManager* gm = fresh();
    gm->SetHighScore(6, 1250);
    EXPECT_TRUE(gm->SaveHighScoreToFile());
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(ReadTestFile(file()), R"({"HighScore":[5,5,5,5,5,5,1250,5,5]})");
    EXPECT_EQ(ReadTestFile(outside), R"({"HighScore":[5,5,5,5,5,5,5,5,5]})");
    // A link in the lock file's place: refused, and nothing is created where it points.
    fs::remove(file() + ".lock");
    fs::create_symlink(outside + "-lock", file() + ".lock");
    EXPECT_FALSE(gm->SaveHighScoreToFile());
    EXPECT_EQ(h.logCount(notSaved("cannot open the lock file " + logged() + ".lock: Too many levels of symbolic links")), 1);
    EXPECT_FALSE(fs::exists(outside + "-lock"));
    fs::remove(outside);
}

}  // namespace
