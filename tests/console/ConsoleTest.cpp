/*
 * Puts a console from the harness through touches, keys and direct calls, then checks the board,
 * the read-outs, the log, the sounds and the stored scores. Tests that must know what reaches a
 * scene swap in one of their own: they fill its cells by hand, and it writes down the control
 * calls and play time it receives. A touch or key goes from the harness to the console and on to
 * the running scene, so that record shows both what was passed on and what a pause held back.
 */
#include <gtest/gtest.h>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// A scene whose board is whatever the test sets.
class FixedBoard : public CSceneBase {
public:
    using CSceneBase::CSceneBase;
    // Indexes without a check, so UpdateBricks has to clip its range to the board before asking;
    // row 20 or column -1 would read outside the array.
    int GetBrickState(int row, int col) override { return cells[row][col]; }
    // A diagonal that does not depend on `cells`, so a test that changes a board cell leaves the
    // preview as it was.
    int GetSmallBrickState(int row, int col) override { return row == col ? 1 : 0; }
    // Adds up only while the console lets the scene play, so a sum that stands still over several
    // frames shows a pause.
    void Play(float ms) override { playedMs += ms; }
    void OnUpBtnPressed() override {
        ++upPresses;
        heard("up pressed");
    }
    void OnUpBtnReleased() override { heard("up released"); }
    void OnLeftBtnPressed() override {
        ++leftPresses;
        heard("left pressed");
    }
    void OnLeftBtnReleased() override {
        ++leftReleases;
        heard("left released");
    }
    void OnRightBtnPressed() override { heard("right pressed"); }
    void OnRightBtnReleased() override { heard("right released"); }
    void OnDownPressed() override { heard("down pressed"); }
    void OnDownReleased() override { heard("down released"); }
    void OnFireBtnPressed() override { heard("fire pressed"); }
    void OnFireBtnReleased() override { heard("fire released"); }
    // Puts the separator before every call but the first, giving "up pressed, up released" with no
    // comma at the end; tests compare the whole string, so an extra or misplaced call fails them
    // too.
    void heard(const char* call) { calls += std::string(calls.empty() ? "" : ", ") + call; }
    int cells[BOARD_ROWS][BOARD_COLS] = {};
    float playedMs = 0;
    int upPresses = 0, leftPresses = 0, leftReleases = 0;
    std::string calls;  // the control calls, in order
};

constexpr int kTestScene = SCENE_SNAKE;

// Built anew for each test, so no pause, held button or scene carries over from one to the next.
struct Console : ::testing::Test {
    ConsoleHarness h;
    // Null until useFixedBoard() runs; a test that reads the scene's record has to call that
    // first. The fixture never deletes it.
    FixedBoard* scene = nullptr;
    void useFixedBoard() {
        scene = new FixedBoard(h.console());
        // Registered before RunScene, which is given only the id and has to find the scene under
        // it.
        h.console()->RegisterScene(kTestScene, scene);
        h.console()->RunScene(kTestScene);
    }
};

TEST_F(Console, StartsInTheBlockGameWithTheLogLine) {
    EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_TETRIS);
    EXPECT_EQ(h.logCount("Old Scene: 0   Current Scene: 8"), 1);
    EXPECT_FALSE(h.console()->IsPaused());
}

TEST_F(Console, UpdateBricksHonoursItsBounds) {
    useFixedBoard();
    // Four times -1 asks for the whole board. The cells are still 0, so this wipes what the
    // starting game had drawn.
    h.console()->UpdateBricks(-1, -1, -1, -1);  // all dark now
    for (auto& row : scene->cells)
        for (int& c : row) c = 1;
    // The arguments are first row, first column, end row and end column, with the ends left out:
    // rows 5 up to 5 hold nothing, whatever the columns.
    h.console()->UpdateBricks(5, 2, 5, 8);  // an empty range
    EXPECT_EQ(h.board().find('#'), std::string::npos);
    // The ends 25 and 12 are cut to the board's 20 and 10.
    h.console()->UpdateBricks(3, 0, 25, 12);  // rows 3..19, all columns
    std::string expected;
    for (int r = 0; r < BOARD_ROWS; ++r) expected += r < 3 ? "..........\n" : "##########\n";
    EXPECT_EQ(h.board(), expected);
    // With the ends 1 and 2 left out, only row 0, columns 0 and 1 are drawn. They were dark until
    // now, so the first line shows two lit cells; 11 characters are that line and its line break.
    h.console()->UpdateBricks(-3, -5, 1, 2);  // starts before the board: from row 0, column 0
    EXPECT_EQ(h.board().substr(0, 11), "##........\n");
    // The third argument picks the preview instead of the board, the fourth is lit or dark.
    h.console()->UpdateBrick(20, 0, false, true);  // off the board and the preview: logged, nothing drawn
    h.console()->UpdateBrick(0, -1, true, true);
    EXPECT_EQ(h.logCount("UpdateBrick: cell (20, 0) is off the board"), 1);
    EXPECT_EQ(h.logCount("UpdateBrick: cell (0, -1) is off the preview"), 1);
}

TEST_F(Console, UnchangedBoardSwapsNoFrame) {
    useFixedBoard();
    // Brings the sprites in step with the cells first, so the counts below hold only what later
    // calls do.
    h.console()->UpdateBricks(-1, -1, -1, -1);
    unsigned swaps = 0;
    auto count = [&] {
        unsigned n = 0;
        for (engine::Node* child : h.console()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child)) n += s->frameChanges();
        return n;
    };
    swaps = count();
    h.console()->UpdateBricks(-1, -1, -1, -1);
    EXPECT_EQ(count(), swaps);
    // One cell out of 200 changes, so exactly one sprite may swap its frame.
    scene->cells[7][3] = 1;
    h.console()->UpdateBricks(-1, -1, -1, -1);
    EXPECT_EQ(count(), swaps + 1);
    EXPECT_TRUE(h.lit(7, 3));
}

TEST_F(Console, PauseStopsPlayAndHoldButtonsButNotKeys) {
    useFixedBoard();
    h.frames(3);
    EXPECT_GT(scene->playedMs, 0);
    h.tap(BTN_START);  // pauses at the release
    EXPECT_TRUE(h.console()->IsPaused());
    float played = scene->playedMs;
    h.frames(5);
    EXPECT_FLOAT_EQ(scene->playedMs, played);
    h.press(BTN_LEFT);
    h.release(BTN_LEFT);
    EXPECT_EQ(scene->leftPresses, 0);
    // The key gets through the same pause that has just dropped the button's press.
    h.key(engine::KeyCode::W, true);
    EXPECT_EQ(scene->upPresses, 1);
    // W left the pause in place. Had it resumed the game, this tap would pause it again and the
    // next check would fail.
    h.tap(BTN_START);
    EXPECT_FALSE(h.console()->IsPaused());
    h.frames(1);
    EXPECT_GT(scene->playedMs, played);
}

TEST_F(Console, ScoreRaisesTheRunningGamesHighScore) {
    struct Case {
        int stored, score;
        const char* shown;
    };
    for (Case c : {Case{300, 500, "000500"}, Case{800, 500, "000800"}}) {
        // SetHighScore only raises a slot, so each case takes a new manager rather than one
        // holding an earlier case's best.
        CGeneralManager::destroyInstance();
        // Slots count games, not scenes: the block game is scene 8 in the log but keeps its best
        // in slot 6.
        CGeneralManager::getInstance()->SetHighScore(6, c.stored);
        h.console()->RunScene(SCENE_TETRIS);
        h.console()->UpdateScore(c.score, false);
        EXPECT_EQ(h.console()->ReadOut("score"), "000500");
        EXPECT_EQ(h.console()->ReadOut("hiscore"), c.shown);
        EXPECT_EQ(CGeneralManager::getInstance()->GetHighScore(6), std::max(c.stored, c.score));
    }
    // The chooser is not a game, so its 900000 may not land in a slot; the index -1 reads as 0.
    h.console()->RunScene(SCENE_CHOOSE);
    h.console()->UpdateScore(900000, false);
    EXPECT_EQ(CGeneralManager::getInstance()->GetHighScore(-1), 0);
}

TEST_F(Console, TwoDigitReadOutsMoveAsShown) {
    // The x of the one visible panel sprite showing `frame` (the speed digits' frames are unique here).
    auto xOf = [&](const char* frame) {
        float x = -1;
        int found = 0;
        for (engine::Node* child : h.console()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->isVisible() && s->getSpriteFrameName() == frame) {
                x = s->getPositionX();
                ++found;
            }
        // No match or more than one gives -1, which equals neither expected position.
        return found == 1 ? x : -1;
    };
    const float Xc = 640 / 2 + 110;
    h.console()->UpdateSpeed(10);
    EXPECT_EQ(h.console()->ReadOut("speed"), "10");
    // The centre is 320 + 110 = 430. In "10" the 1 stands 8 to the left, at 422; a single digit
    // stands at 430 itself.
    EXPECT_FLOAT_EQ(xOf("1.png"), Xc - 8);
    h.console()->UpdateSpeed(3);
    EXPECT_EQ(h.console()->ReadOut("speed"), "3");
    EXPECT_FLOAT_EQ(xOf("3.png"), Xc);
    // Values the read-outs cannot show are shown as the nearest they can.
    h.console()->UpdateSpeed(99);
    EXPECT_EQ(h.console()->ReadOut("speed"), "10");
    h.console()->UpdateLevel(-4);
    EXPECT_EQ(h.console()->ReadOut("level"), "0");
    h.console()->UpdateScore(1234567, false);
    EXPECT_EQ(h.console()->ReadOut("score"), "999999");
    h.console()->UpdateScore(-20, false);
    EXPECT_EQ(h.console()->ReadOut("score"), "000000");
}

TEST_F(Console, KeysDriveTheirControls) {
    useFixedBoard();
    struct Case {
        engine::KeyCode key;
        const char* name;
        const char* control;  // nullptr: the key is ignored
    };
    const Case cases[] = {
        {engine::KeyCode::W, "W", "up"},
        {engine::KeyCode::A, "A", "left"},
        {engine::KeyCode::S, "S", "down"},
        {engine::KeyCode::D, "D", "right"},
        {engine::KeyCode::K, "K", "fire"},
        {engine::KeyCode::Back, "Back", nullptr},
        {engine::KeyCode::Escape, "Escape", nullptr},
        {engine::KeyCode::Other, "Other", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->calls.clear();
        h.clearLog();
        h.key(c.key, true);
        h.frames(1);  // a release in the frame of its press waits for that frame to act first
        h.key(c.key, false);
        // An ignored key must leave no call and no log line. The `continue` also keeps the null
        // name out of the std::string built below.
        if (!c.control) {
            EXPECT_EQ(scene->calls, "");
            EXPECT_TRUE(h.logLines().empty());
            continue;
        }
        EXPECT_EQ(scene->calls, std::string(c.control) + " pressed, " + c.control + " released");
        const std::string name = c.name;
        EXPECT_EQ(h.logLines(), (std::vector<std::string>{name + " Pressed", name + " Released"}));
    }
}

TEST_F(Console, PressHeardBeforeAPauseIsReleasedDuringIt) {
    useFixedBoard();
    h.press(BTN_LEFT);
    h.tap(BTN_START);
    ASSERT_TRUE(h.console()->IsPaused());
    h.release(BTN_LEFT);
    // The scene heard this press before the pause, so it must hear the release as well, or it
    // would go on treating left as held.
    EXPECT_EQ(scene->leftReleases, 1);
    h.press(BTN_LEFT);  // dropped by the pause, so its release is too
    h.tap(BTN_START);
    h.release(BTN_LEFT);
    EXPECT_EQ(scene->leftPresses, 1);
    EXPECT_EQ(scene->leftReleases, 1);
}

TEST_F(Console, SoundButtonTogglesAndRestartsMusicOnlyInTheChooser) {
    h.console()->RunScene(SCENE_GAMEOVER);
    h.tap(BTN_SOUND);
    EXPECT_FALSE(CGeneralManager::getInstance()->GetSoundState());
    EXPECT_FALSE(h.console()->IsSoundIconOn());
    h.audio().clearEvents();
    h.console()->RunScene(SCENE_TETRIS);
    // Sound went off in the first half, so this tap turns it on: the effect plays, but outside the
    // chooser no music starts.
    h.tap(BTN_SOUND);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_SOUNDON), 1);
    EXPECT_EQ(h.audio().countOf("music", BGM_START), 0);
    h.tap(BTN_SOUND);
    h.console()->RunScene(SCENE_CHOOSE);
    // Drops what entering the chooser may have logged, so the one music start counted comes from
    // the tap.
    h.audio().clearEvents();
    h.tap(BTN_SOUND);
    EXPECT_EQ(h.audio().countOf("music", BGM_START), 1);
}

TEST_F(Console, ResetWhilePausedEndsThePauseAndRunsGameOver) {
    h.tap(BTN_START);
    ASSERT_TRUE(h.console()->IsPaused());
    // Unlike left, the reset button works during a pause.
    h.tap(BTN_RESET);
    EXPECT_FALSE(h.console()->IsPaused());
    EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);
}

TEST_F(Console, CancelledTouchStillReleases) {
    useFixedBoard();
    engine::Vec2 centre;
    // Asserted, since the touches below are sent to this point straight through the dispatcher.
    ASSERT_TRUE(h.console()->GetControlCentre(BTN_LEFT, centre));
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->touchBegan(9, centre);
    d->touchMoved(9, centre + engine::Vec2(30, 0));
    d->touchCancelled(9, centre);
    EXPECT_EQ(scene->leftPresses, 1);
    EXPECT_EQ(scene->leftReleases, 1);
}

}  // namespace
