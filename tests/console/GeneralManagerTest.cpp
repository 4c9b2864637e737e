/*
 * Checks how CGeneralManager loads, keeps and saves high scores, what it resets in the settings at
 * start, and how it reads animation files. Each test first prepares files or settings and then
 * calls fresh(), because the manager picks them up as it starts; results are read from the
 * manager, the log, the settings store or the saved file. The writable path, the search paths and
 * the settings store are shared by the whole process, so a test that redirects them puts them
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/CGeneralManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/store/SettingsStore.h"
#include "tests/console/ManagerFixture.h"
#include "tests/support/TestFiles.h"

namespace {

struct GeneralManager : ManagerFixture {};

TEST_F(GeneralManager, HighScoreFileCases) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no file
        // Only the leading slots listed here are compared after loading; the saved text covers all
        // nine.
        std::vector<int> loaded;
        const char* logLine;  // expected at load, or nullptr
        const char* saved;    // after a best score of 1250 in slot 6
    };
    // Damage costs as little as possible: a null slot loads as 0 and its neighbours survive, and a
    // file cut off in the middle keeps the 1 but not the 2 at the cut. A short list is filled up
    // to nine slots with zeros. Members the manager does not use, such as "Player", are written
    // back in their old places.
    const Case cases[] = {
        {"no file", nullptr, {0, 0, 0}, "CGeneralManager::LoadUserData Load 'oDoc' Error.",
         R"({"HighScore":[0,0,0,0,0,0,1250,0,0]})"},
        {"full", R"({"HighScore":[1,2,3,4,5,6,7,8,9]})", {1, 2, 3}, nullptr, R"({"HighScore":[1,2,3,4,5,6,1250,8,9]})"},
        {"three slots", R"({"HighScore":[5,6,7]})", {5, 6, 7}, nullptr, R"({"HighScore":[5,6,7,0,0,0,1250,0,0]})"},
        {"null slot", R"({"HighScore":[1,null,3]})", {1, 0, 3}, "CGeneralManager::LoadUserData Load 'oDoc[HighScore][1]' Error.",
         R"({"HighScore":[1,0,3,0,0,0,1250,0,0]})"},
        {"other members", R"({"Player":"ann","HighScore":[0,0,0,0,0,0,0,0,0],"v":2})", {0, 0, 0}, nullptr,
         R"({"Player":"ann","HighScore":[0,0,0,0,0,0,1250,0,0],"v":2})"},
        {"not our shape", R"({"HighScore":"lots"})", {0, 0, 0}, "CGeneralManager::LoadUserData Load 'oDoc' Error.",
         R"({"HighScore":[0,0,0,0,0,0,1250,0,0]})"},
        {"cut short", "{\"HighScore\":[1,2", {1, 0, 0}, "CGeneralManager::LoadUserData Load 'oDoc' Error.",
         R"({"HighScore":[1,0,0,0,0,0,1250,0,0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has saved its scores to this file, so it goes before the next one is
        // set up.
        std::filesystem::remove(file());
        if (c.stored) h.writeDataFile("HighScore.json", c.stored);
        CGeneralManager* gm = fresh();
        for (size_t i = 0; i < c.loaded.size(); ++i) EXPECT_EQ(gm->GetHighScore(static_cast<int>(i)), c.loaded[i]);
        if (c.logLine) {
            // Several cases expect the same line exactly once, so the count must cover the current
            // case alone.
            EXPECT_EQ(h.logCount(c.logLine), 1);
        }
        // Slot 6 is the seventh number, as slots count from 0. The 1250 beats whatever was loaded
        // there, 7 at most.
        gm->SetHighScore(6, 1250);
        EXPECT_TRUE(gm->SaveHighScoreToFile());
        EXPECT_EQ(ReadTestFile(file()), c.saved);
    }
}

TEST_F(GeneralManager, SetHighScoreKeepsTheBest) {
    CGeneralManager* gm = fresh();
    gm->SetHighScore(6, 800);
    // A lower score is ignored, so 800 stays until 900 beats it.
    gm->SetHighScore(6, 500);
    EXPECT_EQ(gm->GetHighScore(6), 800);
    gm->SetHighScore(6, 900);
    EXPECT_EQ(gm->GetHighScore(6), 900);
}

TEST_F(GeneralManager, FailedSaveKeepsTheScoresInMemoryAndLeavesNoPartialFile) {
    struct Case {
        const char* what;
        const char* writable;  // made in the data folder
        const char* madeThere;  // a folder in it where the file belongs; nullptr: `writable` is a plain file
        const char* says;       // before the file's name
        const char* cause;      // after it
        bool kept;              // in the settings, which live in the same folder
    };
    // A plain file for the folder: nothing can be created in it (even by root). A folder for the file:
    // the temporary file is written, and the rename over it fails.
    const Case cases[] = {
        {"writable folder is a plain file", "plain-file", nullptr, "cannot open the lock file ", ".lock: Not a directory",
         false},
        {"HighScore.json is a folder", "scores", "HighScore.json", "cannot write ", ": Is a directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string writable = h.dataDir() + c.writable;
        // Creates the writable folder and, inside it, a folder with the score file's name, so the
        // final rename has nowhere to go.
        if (c.madeThere)
            std::filesystem::create_directories(writable + "/" + c.madeThere);
        else
            h.writeDataFile(c.writable, "x");
        // The path has to change before the store is dropped, since the store opens in whatever
        // folder is set at that time.
        engine::FileUtils::getInstance()->setWritablePath(writable);
        engine::SettingsStore::destroyInstance();  // opened again in the new folder
        CGeneralManager* gm = fresh();
        gm->SetHighScore(2, 70);
        EXPECT_FALSE(gm->SaveHighScoreToFile());
        // For the second case the message names the file as `scores/./HighScore.json` under the
        // data folder, with "cannot write " before it and ": Is a directory" after it. `kept` is
        // false for the plain file because the settings cannot be stored there either.
        EXPECT_EQ(h.logCount(notSaved(c.says + writable + "/./HighScore.json" + c.cause, c.kept)), 1);
        EXPECT_EQ(gm->GetHighScore(2), 70);
        // The search goes into subfolders because the second case writes inside one. rfind(..., 0)
        // matches only at the start of a name, so npos means that no temporary file was left.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(h.dataDir()))
            EXPECT_EQ(entry.path().filename().string().rfind(".HighScore.json.", 0), std::string::npos) << entry.path();
        engine::FileUtils::getInstance()->setWritablePath(h.dataDir());
        engine::SettingsStore::destroyInstance();
    }
}

TEST_F(GeneralManager, StartResetsGameSpeedAndLevel) {
    auto* store = engine::SettingsStore::getInstance();
    // These must be stored before fresh(), whose start is what resets them.
    store->setIntegerForKey("SPEED", 7);
    store->setIntegerForKey("LEVEL", 3);
    store->setIntegerForKey("GAME", 5);
    fresh();
    // The fallback of -1 tells a value that was reset to 0 from one that is missing.
    EXPECT_EQ(store->getIntegerForKey("SPEED", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("LEVEL", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("GAME", -1), 0);
}

TEST_F(GeneralManager, AnimationFilesIgnoreBlanksAndReportShortFrames) {
    // An asset folder searched first, holding two of the files written differently.
    std::string assets = h.dataDir() + "assets/";
    std::filesystem::create_directories(assets + "Anims");
    std::string compact, spaced;
    // 20 rows of 10 characters make the 200 cells of a frame. Rows 0, 3, 6 and so on alternate "0"
    // and "-"; the others are all "-".
    for (int r = 0; r < 20; ++r) {
        std::string row = (r % 3 == 0) ? "0-0-0-0-0-" : "----------";
        compact += row;
        // Puts a blank after each character and a line end after each row, so both files describe
        // the same cells.
        for (char c : row) spaced += std::string(1, c) + " ";
        spaced += "\r\n";
    }
    std::ofstream(assets + "Anims/a1_1.txt") << compact;
    std::ofstream(assets + "Anims/a1_2.txt") << spaced;
    std::ofstream(assets + "Anims/a1_3.txt") << "0-0";
    auto* files = engine::FileUtils::getInstance();
    auto paths = files->searchPaths();
    // The new folder comes first so that its three files win; the original path stays behind it
    // for everything else.
    files->setSearchPaths({assets, paths.front()});
    CGeneralManager* gm = fresh();
    // Compares the cells, not the pointers. Indices count from 0 and file names from 1, so (0, 0)
    // is a1_1.txt and (0, 1) is a1_2.txt.
    EXPECT_EQ(*gm->GetAnimData(0, 0), *gm->GetAnimData(0, 1));
    EXPECT_EQ(gm->GetAnimData(0, 0)->size(), 200u);
    const auto* shortFrame = gm->GetAnimData(0, 2);
    ASSERT_EQ(shortFrame->size(), 200u);  // the missing cells show dark
    // "0" is a lit cell and is stored as 1, "-" is a dark one and is stored as 0. The file "0-0"
    // gives the first three cells, and the other 197 are filled with 0.
    EXPECT_EQ((*shortFrame)[0], 1);
    EXPECT_EQ((*shortFrame)[199], 0);
    EXPECT_EQ(h.logCount("Animation Anims/a1_3.txt: 3 cells instead of 200"), 1);
    files->setSearchPaths(paths);
}

}  // namespace
