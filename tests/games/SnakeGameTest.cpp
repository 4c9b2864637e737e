#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "games/CSnakeGame.h"
#include "games/GameHelpers.h"
#include "tests/games/GameProbe.h"
#include "tests/support/ConsoleHarness.h"

namespace {

class SnakeProbe : public CSnakeGame {
public:
    using CSnakeGame::CSnakeGame;
    using CSnakeGame::applePos;
    using CSnakeGame::body;
    using CSnakeGame::boomOn;
    using CSnakeGame::fireHeld;
    using CSnakeGame::gameState;
    using CSnakeGame::heading;
    using CSnakeGame::level;
    using CSnakeGame::lives;
    using CSnakeGame::RandApplePos;
    using CSnakeGame::score;
    using CSnakeGame::SnakeMove;
    using CSnakeGame::speed;
    using CSnakeGame::STATE_CLEARED;
    using CSnakeGame::STATE_EXPLODING;
    using CSnakeGame::STATE_PLAYING;

    // The snake along `cells`, head first.
    void Lay(const std::vector<POSITION>& cells, DIRECTION towards) {
        body.clear();
        for (size_t i = 0; i < cells.size(); ++i) body[static_cast<int32_t>(i)] = cells[i];
        heading = towards;
    }
};

// Every cell once, row by row, each row running the other way from the one above it.
std::vector<POSITION> Serpentine() {
    std::vector<POSITION> path;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int i = 0; i < BOARD_COLS; ++i) path.emplace_back(r, r % 2 == 0 ? i : BOARD_COLS - 1 - i);
    return path;
}

struct SnakeGame : ::testing::Test {
    ConsoleHarness h;

    SnakeProbe* Start() {
        return RunProbe<SnakeProbe>(h, SCENE_SNAKE);
    }
    int Effects(const char* file) const { return h.audio().countOf("effect", file); }
    // The board as the snake's cells alone would draw it.
    static std::string BodyPicture(SnakeProbe* game) {
        std::string board;
        for (int r = 0; r < BOARD_ROWS; ++r) board += std::string(BOARD_COLS, '.') + "\n";
        for (const auto& part : game->body)
            board[static_cast<size_t>(part.second.row * (BOARD_COLS + 1) + part.second.col)] = '#';
        return board;
    }
    std::string Row(int row) const { return BoardRow(h, row); }
};

TEST_F(SnakeGame, NewGameIsDrawnAtOnce) {
    h.frames(30);  // the block game has drawn its first piece
    SnakeProbe* game = Start();
    EXPECT_EQ(h.board(), BodyPicture(game));
    EXPECT_EQ(Row(9), "....###...");
}

TEST_F(SnakeGame, StepIntervalFollowsTheSpeedAndFire) {
    struct Case {
        int speed;
        bool fire;
        float stepMs;
    } cases[] = {{0, false, 500}, {5, false, 350}, {10, false, 200}, {10, true, 50}, {0, true, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.fire ? " fire" : ""));
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::SPEED, c.speed);
        SnakeProbe* game = Start();
        game->applePos = POSITION(0, 0);
        if (c.fire) game->OnFireBtnPressed();
        game->Play(c.stepMs - 1);
        EXPECT_TRUE(game->body[0] == POSITION(9, 6));
        game->Play(1);
        EXPECT_TRUE(game->body[0] == POSITION(9, 7));
    }
}

TEST_F(SnakeGame, OddSettingsStillEndTheGame) {
    // Far too fast or slow, and no lives or one: the snake crawls right into the edge, and the
    // explosion after the crash ends the game.
    struct Case {
        int speed, lives;
        const char* preview;
    } cases[] = {{99, 0, "...."}, {-5, 1, "#..."}, {20, -3, "...."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " lives " << c.lives);
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::SPEED, c.speed);
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::LIFE, c.lives);
        SnakeProbe* game = Start();
        game->applePos = POSITION(0, 0);
        EXPECT_EQ(h.preview().substr(0, 4), c.preview);
        for (int frame = 0; frame < 1000 && game->gameState == SnakeProbe::STATE_PLAYING; ++frame) h.frames(1);
        ASSERT_EQ(game->gameState, SnakeProbe::STATE_EXPLODING);
        EXPECT_TRUE(game->body[0] == POSITION(9, 9));
        h.waitMs(17 * 50 + 20);
        EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);
    }
}

TEST_F(SnakeGame, StoredNumbersAreBroughtIntoTheirRangesWithOneLine) {
    struct Case {
        const char* key;
        int stored, read;
    } cases[] = {
        {SettingKey::SPEED, 10, 10}, {SettingKey::SPEED, 11, 10}, {SettingKey::SPEED, -1, 0},
        {SettingKey::LEVEL, 10, 10}, {SettingKey::LEVEL, 11, 10}, {SettingKey::LEVEL, INT_MIN, 0},
        {SettingKey::LIFE, 4, 4},    {SettingKey::LIFE, 5, 4},    {SettingKey::LIFE, 0, 0},
        {SettingKey::LIFE, -1, 0},   {SettingKey::LIFE, INT_MIN, 0}, {SettingKey::LIFE, INT_MAX, 4},
    };
    std::vector<std::string> lines;
    engine::Log::setSink([&](const std::string&, const std::string& line) {
        if (line.rfind("setting ", 0) == 0) lines.push_back(line);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        for (const char* key : {SettingKey::SPEED, SettingKey::LEVEL, SettingKey::LIFE})
            store->setIntegerForKey(key, key == SettingKey::LIFE ? 4 : 0);
        store->setIntegerForKey(c.key, c.stored);
        lines.clear();
        SnakeProbe* game = Start();
        const int read = c.key == SettingKey::SPEED ? game->speed : c.key == SettingKey::LEVEL ? game->level : game->lives;
        EXPECT_EQ(read, c.read);
        ASSERT_EQ(lines.size(), c.read == c.stored ? 0u : 1u);
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        }
    }
    engine::Log::setSink({});
}

TEST_F(SnakeGame, CrashTestOfTheNextHeadCell) {
    // A 2 x 2 ring: head (5,5), then (5,6), (6,6) and the tail (6,5).
    const std::vector<POSITION> ring = {{5, 5}, {5, 6}, {6, 6}, {6, 5}};
    struct Case {
        const char* what;
        std::vector<POSITION> cells;
        DIRECTION heading;
        bool crash;
    } cases[] = {
        {"into the tail's cell, which it would leave in this step", ring, DIR_DOWN, true},
        {"into the body", {{5, 5}, {5, 4}, {6, 4}, {6, 5}, {6, 6}}, DIR_DOWN, true},
        {"into a free cell", ring, DIR_LEFT, false},
        {"off the left edge", {{3, 0}, {3, 1}, {3, 2}}, DIR_LEFT, true},
        {"off the top", {{0, 4}, {1, 4}, {2, 4}}, DIR_UP, true},
        {"off the bottom", {{19, 4}, {18, 4}, {17, 4}}, DIR_DOWN, true},
        {"off the right edge", {{3, 9}, {3, 8}, {3, 7}}, DIR_RIGHT, true},
    };
    SnakeProbe* game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->gameState = SnakeProbe::STATE_PLAYING;
        game->applePos = POSITION(15, 0);
        game->Lay(c.cells, c.heading);
        int booms = Effects(EFFECT_BOOM);
        game->SnakeMove();
        EXPECT_EQ(game->gameState, c.crash ? SnakeProbe::STATE_EXPLODING : SnakeProbe::STATE_PLAYING);
        EXPECT_EQ(Effects(EFFECT_BOOM) - booms, c.crash ? 1 : 0);
        // A crash leaves the snake where it stood.
        EXPECT_EQ(game->body[0] == c.cells[0], c.crash);
    }
}

TEST_F(SnakeGame, ExplosionWindowStaysOnTheBoard) {
    struct Case {
        POSITION head;
        DIRECTION heading;
        int top, left;
    } cases[] = {
        {{19, 9}, DIR_RIGHT, 16, 6},  // the bottom-right corner
        {{0, 0}, DIR_UP, 0, 0},
        {{9, 9}, DIR_RIGHT, 9, 6},
        {{19, 2}, DIR_DOWN, 16, 2},
    };
    SnakeProbe* game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "head " << c.head.row << "," << c.head.col);
        game->gameState = SnakeProbe::STATE_PLAYING;
        game->boomOn = true;
        game->applePos = POSITION(c.head.row == 0 ? 19 : 0, 5);  // outside every window
        POSITION back(-DIRECTION_STEP[c.heading].row, -DIRECTION_STEP[c.heading].col);
        game->Lay({c.head, c.head + back, c.head + back + back}, c.heading);
        game->SnakeMove();
        ASSERT_EQ(game->gameState, SnakeProbe::STATE_EXPLODING);
        h.console()->UpdateBricks(-1, -1, -1, -1);
        for (int r = c.top; r < c.top + 4; ++r)
            for (int col = c.left; col < c.left + 4; ++col)
                EXPECT_EQ(h.lit(r, col), BOOM_STATE[r - c.top][col - c.left] != 0) << r << "," << col;
        game->boomOn = false;
        h.console()->UpdateBricks(-1, -1, -1, -1);
        for (int r = c.top; r < c.top + 4; ++r)
            for (int col = c.left; col < c.left + 4; ++col) EXPECT_FALSE(h.lit(r, col)) << r << "," << col;
    }
}

TEST_F(SnakeGame, AppleAvoidsTheSnakeAndLeavesNoExclusions) {
    SnakeProbe* game = Start();
    std::vector<POSITION> path = Serpentine();
    // A snake on the first 120 cells: every apple lies on the other 80.
    game->Lay(std::vector<POSITION>(path.begin(), path.begin() + 120), DIR_DOWN);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(game->RandApplePos());
        for (const auto& part : game->body) ASSERT_FALSE(part.second == game->applePos);
    }
    // With one free cell left the apple must go there.
    game->Lay(std::vector<POSITION>(path.begin(), path.end() - 1), DIR_LEFT);
    ASSERT_TRUE(game->RandApplePos());
    EXPECT_TRUE(game->applePos == path.back());
    // Afterwards no cell of the snake is barred from any other game's draw.
    for (const POSITION& p : path) ASSERT_TRUE(HasAdmissibleNum(p.row * 10 + p.col, p.row * 10 + p.col + 1, 1));
}

TEST_F(SnakeGame, EatingScoresAndGrowsAtTheTail) {
    SnakeProbe* game = Start();
    game->Lay({{9, 6}, {9, 5}, {9, 4}}, DIR_RIGHT);
    game->applePos = POSITION(9, 7);
    game->SnakeMove();
    EXPECT_EQ(game->score, 10);
    ASSERT_EQ(game->body.size(), 4u);
    EXPECT_TRUE(game->body[0] == POSITION(9, 7));
    EXPECT_TRUE(game->body[3] == POSITION(9, 4));
    for (const auto& part : game->body) EXPECT_FALSE(part.second == game->applePos);
    EXPECT_EQ(Effects(EFFECT_ADD), 1);
}

TEST_F(SnakeGame, TurnsStepAtOnceButNeverReverse) {
    SnakeProbe* game = Start();
    game->applePos = POSITION(0, 0);
    struct Case {
        int button;
        bool turns;
    } cases[] = {{BTN_LEFT, false}, {BTN_RIGHT, false}, {BTN_DOWN, true}, {BTN_UP, false}, {BTN_LEFT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " heading " << game->heading);
        POSITION head = game->body[0];
        int clicks = Effects(EFFECT_CHANGE2), steps = Effects(EFFECT_WALL);
        h.press(c.button);
        // The turn's step is drawn at once, before any frame (the apple is still dark).
        EXPECT_EQ(h.board(), BodyPicture(game));
        h.release(c.button);
        EXPECT_EQ(Effects(EFFECT_CHANGE2) - clicks, c.turns ? 1 : 0);
        EXPECT_EQ(Effects(EFFECT_WALL) - steps, c.turns ? 1 : 0);
        EXPECT_EQ(!(game->body[0] == head), c.turns);
    }
    EXPECT_EQ(game->heading, DIR_LEFT);
    EXPECT_TRUE(game->body[0] == POSITION(10, 5));
}

TEST_F(SnakeGame, FastPaceEndsWithTheExplosion) {
    SnakeProbe* game = Start();
    game->applePos = POSITION(0, 0);
    h.press(BTN_FIRE);
    EXPECT_TRUE(game->fireHeld);
    h.waitMs(250);  // four steps of 50 ms take the head from column 6 into the right edge
    ASSERT_EQ(game->gameState, SnakeProbe::STATE_EXPLODING);
    h.release(BTN_FIRE);  // ignored while exploding
    EXPECT_TRUE(game->fireHeld);
    h.waitMs(17 * 50 + 20);
    EXPECT_EQ(game->gameState, SnakeProbe::STATE_PLAYING);
    EXPECT_FALSE(game->fireHeld);
    EXPECT_EQ(h.preview().substr(0, 4), "###.");
    EXPECT_TRUE(game->body[0] == POSITION(9, 6));
}

TEST_F(SnakeGame, SnakeFillingTheBoardWinsTheLevel) {
    SnakeProbe* game = Start();
    std::vector<POSITION> path = Serpentine();
    // 199 cells, head on (19,1) heading left into the last free cell, where the apple lies.
    std::vector<POSITION> cells(path.rbegin() + 1, path.rend());
    game->Lay(cells, DIR_LEFT);
    game->applePos = path.back();
    game->SnakeMove();
    ASSERT_EQ(game->gameState, SnakeProbe::STATE_CLEARED);
    EXPECT_EQ(game->body.size(), 200u);
    EXPECT_EQ(game->score, 10);
    EXPECT_TRUE(HasAdmissibleNum(0, 200, 1));  // the draw that found no cell left no exclusions
    h.console()->UpdateBricks(-1, -1, -1, -1);
    std::string full;
    for (int r = 0; r < BOARD_ROWS; ++r) full += "##########\n";
    EXPECT_EQ(h.board(), full);

    // Ten bonus ticks of 200 ms add 10 each; the eleventh starts the next speed with a fresh snake.
    for (int tick = 1; tick <= 10; ++tick) {
        game->Play(200);
        EXPECT_EQ(game->score, 10 + 10 * tick);
    }
    EXPECT_EQ(game->speed, 0);
    game->Play(200);
    EXPECT_EQ(game->gameState, SnakeProbe::STATE_PLAYING);
    EXPECT_EQ(game->speed, 1);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->score, 110);
    ASSERT_EQ(game->body.size(), 3u);
    EXPECT_TRUE(game->body[0] == POSITION(9, 6));
    EXPECT_EQ(Row(9), "....###...");
}

}  // namespace
