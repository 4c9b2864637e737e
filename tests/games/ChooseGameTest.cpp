#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/ConsoleHarness.h"

namespace {

constexpr int kTetrisIndex = 6;

struct ChooseGame : ::testing::Test {
    ConsoleHarness h;
    CGameScene* console() const { return h.console(); }

    static std::string Frame(int index) {
        const std::vector<int32_t>* cells = CGeneralManager::getInstance()->GetAnimData(kTetrisIndex, index);
        std::string out;
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLS; ++c) out += (*cells)[r * BOARD_COLS + c] == 1 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    int Clicks() const { return h.audio().countOf("effect", EFFECT_CHANGE2); }
};

TEST_F(ChooseGame, ShowsTheGamesBestScoreAndZeroedReadOuts) {
    CGeneralManager::getInstance()->SetHighScore(kTetrisIndex, 1250);
    console()->UpdateScore(500, false);
    console()->UpdateSpeed(3);
    console()->UpdateLevel(2);
    const std::string board = h.board();

    console()->RunScene(SCENE_CHOOSE);
    EXPECT_EQ(console()->ReadOut("score"), "000000");
    EXPECT_EQ(console()->ReadOut("hiscore"), "001250");
    EXPECT_EQ(console()->ReadOut("speed"), "0");
    EXPECT_EQ(console()->ReadOut("level"), "0");
    EXPECT_EQ(h.preview(), "....\n....\n....\n....\n");
    EXPECT_EQ(h.board(), board);  // untouched until the first frame
}

TEST_F(ChooseGame, FramesFollowOncePerSecondAndRepeat) {
    ASSERT_NE(Frame(0), Frame(1));
    console()->RunScene(SCENE_CHOOSE);
    h.frames(1);
    EXPECT_EQ(h.board(), Frame(0));
    h.waitMs(500);
    EXPECT_EQ(h.board(), Frame(0));
    for (int k = 1; k <= 5; ++k) {
        h.waitMs(1000);  // half-way through frame k
        EXPECT_EQ(h.board(), Frame(k % 4)) << k;
    }
}

TEST_F(ChooseGame, FireShowsTheNextFrameAtOnceAndDirectionsOnlyClick) {
    console()->RunScene(SCENE_CHOOSE);
    h.frames(1);
    int clicks = Clicks();
    for (int button : {BTN_LEFT, BTN_RIGHT, BTN_DOWN, BTN_UP}) {
        h.press(button);
        h.release(button);
    }
    EXPECT_EQ(h.board(), Frame(0));
    EXPECT_EQ(Clicks(), clicks + 4);
    for (int k = 1; k <= 2; ++k) {
        h.press(BTN_FIRE);
        h.release(BTN_FIRE);
        EXPECT_EQ(h.board(), Frame(k));
    }
    EXPECT_EQ(console()->GetCurSceneID(), SCENE_CHOOSE);
}

TEST_F(ChooseGame, MusicStartsOnlyWhenNoneIsPlaying) {
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        if (!playing) h.audio().stopBackgroundMusic();
        ASSERT_EQ(h.audio().isBackgroundMusicPlaying(), playing);
        int started = h.audio().countOf("music", BGM_START);
        console()->RunScene(SCENE_CHOOSE);
        EXPECT_EQ(h.audio().countOf("music", BGM_START), started + (playing ? 0 : 1));
        EXPECT_TRUE(h.audio().isBackgroundMusicPlaying());
    }
}

TEST_F(ChooseGame, StartLaunchesTheBlockGame) {
    console()->RunScene(SCENE_CHOOSE);
    h.waitMs(300);
    h.tap(BTN_START);
    EXPECT_EQ(console()->GetCurSceneID(), SCENE_TETRIS);
    EXPECT_FALSE(h.audio().isBackgroundMusicPlaying());
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_PAUSE), 1);
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    EXPECT_EQ(store->getIntegerForKey(SettingKey::GAME, -1), kTetrisIndex);
    EXPECT_EQ(store->getIntegerForKey(SettingKey::LIFE, -1), 4);
    // A new game: an empty board but for the first piece in the top rows.
    const std::string board = h.board();
    EXPECT_EQ(board.find('#', 4 * 11), std::string::npos);
    EXPECT_NE(board.substr(0, 11).find('#'), std::string::npos);
}

TEST_F(ChooseGame, ARememberedChoiceOutOfRangeIsHeldInRangeWithOneLine) {
    struct Case {
        const char* key;
        int stored;
        const char* readOut;  // the read-out that shows it
        const char* shown;
        bool logged;
    };
    const Case cases[] = {
        {SettingKey::CHOSEN_GAME, 8, "score", "000009", false},  {SettingKey::CHOSEN_GAME, 9, "score", "000009", true},
        {SettingKey::CHOSEN_GAME, -1, "score", "000001", true},  {"SELECTOR.SPEED.7", 10, "speed", "10", false},
        {"SELECTOR.SPEED.7", 11, "speed", "10", true},            {"SELECTOR.LEVEL.7", -5, "level", "0", true},
        {"SELECTOR.LEVEL.7", 10, "level", "10", false},
    };
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setBoolForKey(SettingKey::SELECTOR, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        store->setIntegerForKey(SettingKey::CHOSEN_GAME, kTetrisIndex);
        store->setIntegerForKey(c.key, c.stored);
        h.clearLog();
        console()->RunScene(SCENE_CHOOSE);
        EXPECT_EQ(console()->ReadOut(c.readOut), c.shown);
        int lines = 0;
        for (const std::string& line : h.logLines()) lines += line.find("Selector: remembered") != std::string::npos;
        EXPECT_EQ(lines, c.logged ? 1 : 0);
        store->setIntegerForKey(c.key, 0);
    }
}

}  // namespace
