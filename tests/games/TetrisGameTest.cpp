#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/store/SettingsStore.h"
#include "games/CTetrisGame.h"
#include "games/TetrisShapes.h"
#include "tests/games/GameProbe.h"
#include "tests/support/ConsoleHarness.h"

namespace {

class TetrisProbe : public CTetrisGame {
public:
    using CTetrisGame::CTetrisGame;
    using CTetrisGame::board;
    using CTetrisGame::curPos;
    using CTetrisGame::curShape;
    using CTetrisGame::gameState;
    using CTetrisGame::level;
    using CTetrisGame::lines;
    using CTetrisGame::moveTimer;
    using CTetrisGame::nextShape;
    using CTetrisGame::RandNewShape;
    using CTetrisGame::score;
    using CTetrisGame::speed;

    void Place(int shape, int row, int col) {
        curShape = shape;
        curPos = POSITION(row, col);
        special = shape >= BASIC_SHAPE_COUNT;
        blinkOn = true;
    }
    void FillRow(int row, bool lit = true) {
        for (auto& cell : board[row]) cell = lit;
    }
    void ClearBoard() {
        for (int r = 0; r < BOARD_ROWS; ++r) FillRow(r, false);
    }
    std::string Row(int row) const {
        std::string s;
        for (uint8_t cell : board[row]) s += cell ? '#' : '.';
        return s;
    }
};

struct TetrisGame : ::testing::Test {
    ConsoleHarness h;

    TetrisProbe* Start(bool extended) {
        auto* game = RunProbe<TetrisProbe>(h, SCENE_TETRIS, extended);
        game->ClearBoard();
        return game;
    }
    int Effects(const char* file) const { return h.audio().countOf("effect", file); }
};

TEST(TetrisShapes, EveryShapeFillsItsExtentAndEntersTheBoard) {
    for (int s = 0; s < SHAPE_COUNT; ++s) {
        int cells = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                if (!SHAPE_STATE[s][i][j]) continue;
                ++cells;
                EXPECT_TRUE(i < SHAPE_HEIGHT[s] && j < SHAPE_WIDTH[s]) << "shape " << s;
            }
        bool topRow = false, leftCol = false, bottomRow = false, rightCol = false;
        for (int k = 0; k < 4; ++k) {
            topRow |= SHAPE_STATE[s][0][k] != 0;
            leftCol |= SHAPE_STATE[s][k][0] != 0;
            bottomRow |= SHAPE_STATE[s][SHAPE_HEIGHT[s] - 1][k] != 0;
            rightCol |= SHAPE_STATE[s][k][SHAPE_WIDTH[s] - 1] != 0;
        }
        EXPECT_TRUE(topRow && leftCol && bottomRow && rightCol) << "shape " << s;
        EXPECT_EQ(cells, s < BASIC_SHAPE_COUNT ? 4 : (s == SHAPE_BOMB ? 8 : 2)) << "shape " << s;
        EXPECT_LE(3 + SHAPE_OFFSET[s] + SHAPE_WIDTH[s], BOARD_COLS) << "shape " << s;
    }
}

TEST_F(TetrisGame, PiecesStepAtTheirIntervals) {
    TetrisProbe* game = Start(false);
    struct Case {
        const char* what;
        int speed;
        int pressButton;  // -1: none
        float before;     // ms that move nothing
        int rowStep, colStep;
    };
    const Case cases[] = {
        {"fall at speed 0", 0, -1, 499, 1, 0},
        {"fall at speed 9", 9, -1, 139, 1, 0},
        {"down held", 0, BTN_DOWN, 29, 1, 0},
        {"left held", 0, BTN_LEFT, 99, 0, -1},
        {"right held", 0, BTN_RIGHT, 99, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->Place(4, 5, 4);
        game->speed = c.speed;
        if (c.pressButton >= 0) h.press(c.pressButton);
        if (c.colStep) {
            game->Play(1);  // a side button steps in the first frame after the press
            EXPECT_EQ(game->curPos.col, 4 + c.colStep);
            game->Place(4, 5, 4);
        }
        game->Play(c.before);
        EXPECT_EQ(game->curPos, POSITION(5, 4));
        game->Play(1);
        EXPECT_EQ(game->curPos, POSITION(5 + c.rowStep, 4 + c.colStep));
        if (c.pressButton >= 0) h.release(c.pressButton);
        game->Play(1000);  // both timers start over
    }
}

TEST_F(TetrisGame, FromTheSelectorItStartsAtTheChosenSpeedAndLevelAndUpTurns) {
    struct Case {
        bool selector;
        int speed, level;            // as the selector hands them over
        int startSpeed, startLevel;  // what the game starts at
    };
    const Case cases[] = {
        {false, 5, 3, 0, 0}, {true, 5, 3, 5, 3}, {true, 10, 10, 10, 10}, {true, 11, 11, 10, 10}, {true, 0, 0, 0, 0},
    };
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selector) + " " + std::to_string(c.speed) + " " + std::to_string(c.level));
        store->setBoolForKey(SettingKey::SELECTOR, c.selector);
        store->setIntegerForKey(SettingKey::SPEED, c.speed);
        store->setIntegerForKey(SettingKey::LEVEL, c.level);
        auto* game = RunProbe<TetrisProbe>(h, SCENE_TETRIS, false);
        EXPECT_EQ(game->speed, c.startSpeed);
        EXPECT_EQ(game->level, c.startLevel);
        EXPECT_EQ(h.console()->ReadOut("level"), std::to_string(c.startLevel));
        for (int row = 0; row < BOARD_ROWS; ++row) {
            const std::string cells = game->Row(row);
            if (row < BOARD_ROWS - c.startLevel) {
                EXPECT_EQ(cells, "..........") << row;
            } else {
                EXPECT_NE(cells.find('#'), std::string::npos) << row;
                EXPECT_NE(cells.find('.'), std::string::npos) << row;  // a full row could never be cleared
            }
        }
        // The fall interval is the chosen speed's.
        game->Place(4, 0, 4);
        game->Play(499.0f - 40.0f * static_cast<float>(c.startSpeed));
        EXPECT_EQ(game->curPos.row, 0);
        game->Play(1);
        EXPECT_EQ(game->curPos.row, 1);
        // Up turns the piece, as fire does, only for a game started from the selector.
        const int shape = game->curShape;
        h.press(BTN_UP);
        h.release(BTN_UP);
        EXPECT_EQ(game->curShape != shape, c.selector);
    }
}

TEST_F(TetrisGame, SideStepsStayOnTheBoardAndGiveWayToTheFall) {
    struct Case {
        const char* what;
        int col;
        std::vector<int> held;
        POSITION block;  // a settled cell; row -1: none
        float ms;
        POSITION after;
    };
    // The T piece (4) at row 5: cells (5, col + 1) and (6, col .. col + 2).
    const Case cases[] = {
        {"left at the wall", 0, {BTN_LEFT}, POSITION(-1, 0), 1, POSITION(5, 0)},
        {"right at the wall", 7, {BTN_RIGHT}, POSITION(-1, 0), 1, POSITION(5, 7)},
        {"left wins over right", 4, {BTN_LEFT, BTN_RIGHT}, POSITION(-1, 0), 1, POSITION(5, 3)},
        {"a refused side step with the fall: straight down", 4, {BTN_LEFT}, POSITION(7, 3), 500, POSITION(6, 4)},
        {"a refused side step alone: no move, no lock", 4, {BTN_LEFT}, POSITION(6, 3), 1, POSITION(5, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TetrisProbe* game = Start(false);
        game->Place(4, 5, c.col);
        if (c.block.row >= 0) game->board[c.block.row][c.block.col] = 1;
        for (int button : c.held) h.press(button);
        game->Play(c.ms);
        EXPECT_EQ(game->curPos, c.after);
        EXPECT_EQ(game->curShape, 4);
        for (int button : c.held) h.release(button);
    }
}

TEST_F(TetrisGame, PiecesLockOnTheRowTheyLandOn) {
    struct Case {
        const char* what;
        int stackTop;  // first settled row under the piece (columns 3 to 6); 20: none
    };
    // The T piece (4) one row above its landing row: cells (row, 5) and (row + 1, 4 .. 6).
    const Case cases[] = {{"on the floor", 20}, {"on the stack", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TetrisProbe* game = Start(false);
        for (int r = c.stackTop; r < BOARD_ROWS; ++r) {
            game->FillRow(r);
            game->board[r][0] = 0;  // no row is full
        }
        const int landing = c.stackTop - 2;
        game->Place(4, landing - 1, 4);
        game->Play(500);
        ASSERT_EQ(game->curPos, POSITION(landing, 4));
        ASSERT_EQ(game->curShape, 4);
        game->Play(500);
        EXPECT_EQ(game->Row(landing - 1), "..........");
        EXPECT_EQ(game->Row(landing), ".....#....");
        EXPECT_EQ(game->Row(landing + 1), "....###...");
        EXPECT_EQ(game->curPos.row, 0);  // the next piece has entered
    }
}

TEST_F(TetrisGame, HeldDownHurriesOnlyThePieceItWasPressedFor) {
    TetrisProbe* game = Start(false);
    game->nextShape = 16;
    game->Place(17, 16, 0);  // on the floor
    h.press(BTN_DOWN);
    game->Play(30);
    ASSERT_EQ(game->curPos, POSITION(0, 4));  // locked, the square has entered
    game->Play(30);
    EXPECT_EQ(game->curPos, POSITION(0, 4));
    h.release(BTN_DOWN);
    h.press(BTN_DOWN);
    game->Play(30);
    EXPECT_EQ(game->curPos, POSITION(1, 4));
    h.release(BTN_DOWN);
}

TEST_F(TetrisGame, VerticalBarTurnsOffTheRightWall) {
    struct Case {
        int col;
        int litCol;  // a settled cell in the bar's top row
        bool turns;
        int pushedCol;
    };
    // The turned bar is tested where it lies and again where it is pushed to (columns 6 to 9).
    const Case cases[] = {{9, 7, false, 9}, {9, 6, false, 9}, {9, 5, true, 6}, {8, 9, false, 8}, {7, -1, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        TetrisProbe* game = Start(false);
        game->Place(17, 10, c.col);
        if (c.litCol >= 0) game->board[10][c.litCol] = 1;
        h.console()->UpdateBricks(-1, -1, -1, -1);
        h.press(BTN_FIRE);
        h.release(BTN_FIRE);
        EXPECT_EQ(game->curShape, c.turns ? 18 : 17);
        EXPECT_EQ(game->curPos, POSITION(10, c.pushedCol));
        if (c.turns) {
            for (int col = 6; col < BOARD_COLS; ++col) EXPECT_TRUE(h.lit(10, col)) << col;
            EXPECT_FALSE(h.lit(11, 9));
        }
    }
}

TEST_F(TetrisGame, SquareAndBombTurnIntoThemselves) {
    for (int shape : {16, SHAPE_BOMB}) {
        SCOPED_TRACE(shape);
        TetrisProbe* game = Start(shape == SHAPE_BOMB);
        game->Place(shape, 4, 3);
        int clicks = Effects(EFFECT_CHANGE2);
        h.press(BTN_FIRE);
        EXPECT_EQ(game->curShape, shape);
        EXPECT_EQ(game->curPos, POSITION(4, 3));
        EXPECT_EQ(Effects(EFFECT_CHANGE2), clicks + 1);
        EXPECT_TRUE(h.lit(4, 3));  // the frame is drawn at once
        h.release(BTN_FIRE);
    }
}

TEST_F(TetrisGame, FillerAndRemoverActOnTheColumnBelow) {
    struct Case {
        const char* what;
        int shape;
        int stackTop;  // topmost settled row of column 4; 20: empty column
        int changedRow;  // -1: nothing changes
    };
    const Case cases[] = {
        {"filler over an empty column", SHAPE_FILLER, 20, 19},
        {"filler over a stack", SHAPE_FILLER, 12, 11},
        {"filler over a stack that reaches the piece", SHAPE_FILLER, 7, -1},
        {"remover over a stack", SHAPE_REMOVER, 12, 12},
        {"remover over an empty column", SHAPE_REMOVER, 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TetrisProbe* game = Start(true);
        game->Place(c.shape, 5, 4);
        for (int r = c.stackTop; r < BOARD_ROWS; ++r) game->board[r][4] = 1;
        h.console()->UpdateBricks(-1, -1, -1, -1);
        const std::string before = h.board();
        int clicks = Effects(EFFECT_CHANGE2);

        h.press(BTN_FIRE);
        h.release(BTN_FIRE);
        EXPECT_EQ(Effects(EFFECT_CHANGE2), clicks + 1);
        EXPECT_EQ(game->curShape, c.shape);
        if (c.changedRow < 0) {
            EXPECT_EQ(h.board(), before);
            continue;
        }
        bool filled = c.shape == SHAPE_FILLER;
        EXPECT_EQ(game->board[c.changedRow][4], filled ? 1 : 0);
        EXPECT_EQ(h.lit(c.changedRow, 4), filled);
    }
}

TEST_F(TetrisGame, FillerCompletingARowRemovesIt) {
    TetrisProbe* game = Start(true);
    game->Place(SHAPE_FILLER, 0, 4);
    game->FillRow(19);
    game->board[19][4] = 0;
    game->board[18][0] = 1;
    h.press(BTN_FIRE);
    EXPECT_EQ(game->Row(19), "#.........");
    EXPECT_EQ(game->Row(18), "..........");
    EXPECT_EQ(game->score, 10);
    EXPECT_EQ(game->lines, 1);
    EXPECT_EQ(h.console()->ReadOut("score"), "000010");
    EXPECT_EQ(Effects(EFFECT_DELETE), 1);
}

TEST_F(TetrisGame, BombClearsABandBySpeedCutAtTheFloor) {
    struct Case {
        int speed;
        int row;
        int endRow;  // first row below the cleared band
    };
    const Case cases[] = {{0, 5, 11}, {3, 5, 11}, {4, 5, 12}, {7, 5, 12}, {8, 5, 13}, {9, 5, 13}, {0, 16, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " row " << c.row);
        TetrisProbe* game = Start(true);
        game->speed = c.speed;
        game->Place(SHAPE_BOMB, c.row, 3);
        // Settled cells everywhere the bomb is not, from its top row down: it cannot fall.
        for (int r = c.row; r < BOARD_ROWS; ++r)
            for (int k = 0; k < BOARD_COLS; ++k)
                if (r >= c.row + 4 || k < 3 || k > 6 || !SHAPE_STATE[SHAPE_BOMB][r - c.row][k - 3])
                    game->board[r][k] = 1;
        int booms = Effects(EFFECT_BOOM);

        game->Play(500);
        EXPECT_EQ(Effects(EFFECT_BOOM), booms + 1);
        for (int r = c.row; r < BOARD_ROWS; ++r) {
            bool cleared = r < c.endRow;
            EXPECT_EQ(game->Row(r), cleared ? "###....###" : "##########") << "row " << r;
            EXPECT_EQ(h.lit(r, 5), !cleared) << "row " << r;
        }
        EXPECT_EQ(game->lines, 0);
    }
}

TEST_F(TetrisGame, FillerAndRemoverLeaveNothingWhenTheyLand) {
    for (int shape : {SHAPE_FILLER, SHAPE_REMOVER}) {
        TetrisProbe* game = Start(true);
        game->Place(shape, 18, 2);
        game->Play(500);
        for (int r = 0; r < BOARD_ROWS; ++r) EXPECT_EQ(game->Row(r), "..........") << shape << " row " << r;
        EXPECT_EQ(game->curPos.row, 0);  // the next piece has entered
    }
}

TEST_F(TetrisGame, ClearedRowsScoreAndRaiseTheSpeedOneStep) {
    struct Case {
        int linesBefore, speedBefore, fullRows;
        int scoreAdded, speedAfter;
    };
    const Case cases[] = {
        {0, 0, 1, 10, 0},   {0, 0, 2, 40, 0},   {0, 0, 3, 90, 0},  {0, 0, 4, 160, 0},
        {9, 0, 1, 10, 0},   {10, 0, 1, 10, 1},  // the 11th row
        {19, 0, 4, 160, 1},  // past two thresholds, one step
        {160, 8, 1, 10, 9}, {300, 9, 4, 160, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linesBefore << " lines at speed " << c.speedBefore << ", "
                                        << c.fullRows << " full");
        TetrisProbe* game = Start(false);
        game->lines = c.linesBefore;
        game->speed = c.speedBefore;
        game->score = 1000;
        // A vertical bar on the floor in column 0 completes the bottom rows.
        game->Place(17, 16, 0);
        for (int r = BOARD_ROWS - c.fullRows; r < BOARD_ROWS; ++r) {
            game->FillRow(r);
            game->board[r][0] = 0;
        }
        h.clearLog();

        game->Play(500);
        EXPECT_EQ(game->score, 1000 + c.scoreAdded);
        EXPECT_EQ(game->lines, c.linesBefore + c.fullRows);
        EXPECT_EQ(game->speed, c.speedAfter);
        EXPECT_EQ(h.logCount("Current Speed: " + std::to_string(c.speedAfter)), c.speedAfter > c.speedBefore ? 1 : 0);
        for (int r = 16; r < BOARD_ROWS; ++r)
            EXPECT_EQ(game->Row(r), r < 16 + c.fullRows ? ".........." : "#.........") << "row " << r;
    }
}

TEST_F(TetrisGame, GameEndsWhenAPieceCannotEnterOrLeaveTheTop) {
    struct Case {
        const char* what;
        int shape, row, col;
        int blockRow, blockCol;  // a settled cell in the way
        bool holdRight;
    };
    const Case cases[] = {
        {"spawn cells taken", 18, 10, 0, 0, 4, false},
        {"cannot fall from row 0", 18, 0, 3, 1, 5, false},
        {"cannot fall with the sideways step of that frame", 18, 0, 3, 1, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TetrisProbe* game = Start(false);
        game->nextShape = 16;
        game->Place(c.shape, c.row, c.col);
        game->board[c.blockRow][c.blockCol] = 1;
        if (c.row > 0) {  // the bar lands on an almost full row
            game->FillRow(c.row + 1);
            game->board[c.row + 1][9] = 0;
        }
        if (c.holdRight) h.press(BTN_RIGHT);
        game->Play(500);
        EXPECT_EQ(game->gameState, 2);
        EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);
        if (c.holdRight) h.release(BTN_RIGHT);
    }
}

TEST_F(TetrisGame, BasicVariantNeverDealsSpecialPieces) {
    for (bool extended : {false, true}) {
        TetrisProbe* game = Start(extended);
        std::set<int> dealt;
        for (int i = 0; i < 3000; ++i) {
            game->RandNewShape();
            dealt.insert(game->curShape);
            dealt.insert(game->nextShape);
        }
        EXPECT_EQ(static_cast<int>(dealt.size()), extended ? SHAPE_COUNT : BASIC_SHAPE_COUNT);
        EXPECT_EQ(*dealt.rbegin(), extended ? SHAPE_BOMB : BASIC_SHAPE_COUNT - 1);
    }
}

TEST_F(TetrisGame, SpecialPiecesBlinkEvery70Ms) {
    TetrisProbe* game = Start(true);
    game->Place(SHAPE_FILLER, 5, 4);
    h.console()->UpdateBricks(-1, -1, -1, -1);
    EXPECT_TRUE(h.lit(5, 4));
    game->Play(69);
    EXPECT_TRUE(h.lit(5, 4));
    game->Play(1);
    EXPECT_FALSE(h.lit(5, 4));
    game->Play(70);
    EXPECT_TRUE(h.lit(5, 4));
    EXPECT_EQ(h.console()->IsPreviewCellShownLit(0, 0), SHAPE_STATE[game->nextShape][0][0] == 1);
}

}  // namespace
