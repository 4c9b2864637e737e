#include <gtest/gtest.h>

#include <string>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/core/FrameRate.h"
#include "engine/store/SettingsStore.h"
#include "games/CMatchGame.h"
#include "tests/games/GameProbe.h"
#include "tests/support/ConsoleHarness.h"

namespace {

class MatchProbe : public CMatchGame {
public:
    using CMatchGame::CMatchGame;
    using CMatchGame::boomFrame;
    using CMatchGame::destRow;
    using CMatchGame::destTimer;
    using CMatchGame::destTypes;
    using CMatchGame::fired;
    using CMatchGame::gameState;
    using CMatchGame::level;
    using CMatchGame::lives;
    using CMatchGame::matchCount;
    using CMatchGame::mismatched;
    using CMatchGame::myRow;
    using CMatchGame::myTimer;
    using CMatchGame::myTypes;
    using CMatchGame::score;
    using CMatchGame::speed;
    using CMatchGame::STATE_CLEARED;
    using CMatchGame::STATE_EXPLODING;
    using CMatchGame::STATE_PLAYING;

    void SetTypes(std::initializer_list<int> dest, std::initializer_list<int> mine) {
        std::copy(dest.begin(), dest.end(), destTypes);
        std::copy(mine.begin(), mine.end(), myTypes);
        m_pGameScene->UpdateBricks(-1, -1, -1, -1);
    }
    // The targets one sinking step above the player's row, the step due in the next frame.
    void MeetNextFrame() {
        destRow = myRow - 2;
        destTimer = 999;
    }
};

class MatchGameTest : public ::testing::Test {
protected:
    MatchProbe* Start(int level = 0, int speed = 0) {
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::LEVEL, level);
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::SPEED, speed);
        return RunProbe<MatchProbe>(h, SCENE_MATCH);
    }
    std::string Row(int row) const { return BoardRow(h, row); }
    // Frames until `done` holds, at most `limit`; false if it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) h.frames(1);
        return done();
    }

    ConsoleHarness h;
};

TEST_F(MatchGameTest, ThreeBricksSitSideBySideInBothRows) {
    MatchProbe* game = Start();
    game->SetTypes({3, 1, 0}, {2, 3, 1});
    EXPECT_EQ(Row(0), "##.#......");
    EXPECT_EQ(Row(1), "##.#..#...");
    EXPECT_EQ(Row(18), "#..##.#...");
    EXPECT_EQ(Row(19), "##.##.#...");
    for (int row = 2; row < 18; ++row) EXPECT_EQ(Row(row), "..........") << row;
    EXPECT_EQ(h.preview(), "####\n....\n....\n....\n");
}

TEST_F(MatchGameTest, DirectionsTurnTheirOwnBrick) {
    MatchProbe* game = Start();
    game->SetTypes({0, 0, 0}, {3, 1, 2});
    h.audio().clearEvents();
    for (int button : {BTN_LEFT, BTN_LEFT, BTN_LEFT, BTN_UP, BTN_DOWN}) {
        h.press(button);
        h.release(button);
    }
    EXPECT_EQ(game->myTypes[0], 2);
    EXPECT_EQ(game->myTypes[1], 2);
    EXPECT_EQ(game->myTypes[2], 2);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_CHANGE2), 5);
    EXPECT_EQ(Row(18), "#..#..#...");
    EXPECT_EQ(Row(19), "##.##.##..");
    h.press(BTN_RIGHT);
    EXPECT_EQ(game->myTypes[2], 3);
    EXPECT_EQ(Row(18), "#..#..##..");
}

TEST_F(MatchGameTest, MismatchedBricksExplodeInTheirOwnColumns) {
    struct Case {
        std::initializer_list<int> mine;
        const char* rows[4];  // rows 16 to 19 as first drawn
    };
    // Targets all full squares; they meet the player's row on rows 17 and 18.
    const Case cases[] = {
        {{0, 3, 3}, {"#..#......", ".##.#.##..", ".##.#.##..", "#..##.##.."}},
        {{3, 0, 3}, {"...#..#...", "##..##.#..", "##..##.#..", "##.#..##.."}},
        {{3, 3, 0}, {"......#..#", "##.##..##.", "##.##..##.", "##.##.#..#"}},
        {{0, 0, 0}, {"#..#..#..#", ".##.##.##.", ".##.##.##.", "#..#..#..#"}},
    };
    for (const Case& c : cases) {
        MatchProbe* game = Start();
        game->SetTypes({3, 3, 3}, c.mine);
        game->MeetNextFrame();
        h.audio().clearEvents();
        h.frames(1);
        ASSERT_EQ(game->gameState, MatchProbe::STATE_EXPLODING);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Row(16 + k), c.rows[k]) << "row " << 16 + k;
        int exploding = 0;
        for (int m : c.mine) exploding += m != 3;
        EXPECT_EQ(h.audio().countOf("effect", EFFECT_BOOM), exploding);
    }
}

TEST_F(MatchGameTest, ExplosionBlinksSeventeenTicksThenCostsALife) {
    MatchProbe* game = Start();
    game->SetTypes({0, 1, 2}, {0, 2, 3});
    game->MeetNextFrame();
    h.audio().clearEvents();
    h.frames(1);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_BOOM), 2);
    EXPECT_EQ(game->mismatched[0], 1);
    EXPECT_EQ(game->mismatched[1], 2);
    EXPECT_EQ(game->mismatched[2], -1);
    EXPECT_EQ(Row(16), "...#..#..#");

    // Buttons are dead meanwhile; fire is noted but forgotten by the next turn.
    h.audio().clearEvents();
    for (int button : {BTN_LEFT, BTN_UP, BTN_RIGHT, BTN_DOWN}) {
        h.press(button);
        h.release(button);
    }
    h.press(BTN_FIRE);
    h.release(BTN_FIRE);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_CHANGE2), 0);
    EXPECT_EQ(game->myTypes[0], 0);
    EXPECT_EQ(game->myTypes[1], 2);
    EXPECT_EQ(game->myTypes[2], 3);
    EXPECT_TRUE(game->fired);

    for (int flip = 1; flip <= 16; ++flip) {
        ASSERT_TRUE(FramesUntil([&] { return game->boomFrame == flip; }, 5));
        EXPECT_EQ(Row(16), flip % 2 ? ".........." : "...#..#..#") << flip;
    }
    EXPECT_EQ(game->lives, 4);
    ASSERT_TRUE(FramesUntil([&] { return game->gameState == MatchProbe::STATE_PLAYING; }, 5));
    EXPECT_EQ(game->lives, 3);
    EXPECT_FALSE(game->fired);
    EXPECT_EQ(game->destRow, 0);
    EXPECT_EQ(game->myRow, 18);
    EXPECT_EQ(h.preview().substr(0, 4), "###.");
}

TEST_F(MatchGameTest, LastLifeLostRunsGameOver) {
    MatchProbe* game = Start();
    game->lives = 1;
    game->SetTypes({0, 0, 0}, {1, 0, 0});
    game->MeetNextFrame();
    h.frames(1);
    ASSERT_TRUE(FramesUntil([&] { return h.console()->GetCurSceneID() != SCENE_MATCH; }, 100));
    EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);
}

TEST_F(MatchGameTest, UnfiredTargetsSinkFromTheLevelRowToRowSeventeen) {
    struct Case {
        int level;
        int steps;
    };
    for (Case c : {Case{0, 17}, Case{3, 14}}) {
        SCOPED_TRACE(c.level);
        MatchProbe* game = Start(c.level);
        EXPECT_EQ(game->destRow, c.level);
        game->SetTypes({1, 2, 3}, {1, 2, 3});
        int steps = 0, last = game->destRow;
        ASSERT_TRUE(FramesUntil(
            [&] {
                if (game->destRow != last) {
                    ++steps;
                    last = game->destRow;
                }
                return game->score > 0;
            },
            engine::kFramesPerSecond * 20));
        // The match's new turn put the targets back on their starting row.
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(game->destRow, c.level);
        EXPECT_EQ(game->matchCount, 1);
        EXPECT_EQ(h.console()->ReadOut("score"), "000010");
    }
}

TEST_F(MatchGameTest, TenthMatchPaysABonusAndRaisesSpeedOrLevel) {
    MatchProbe* game = Start(0, 10);
    game->matchCount = 9;
    game->score = 90;
    game->SetTypes({2, 2, 2}, {2, 2, 2});
    game->MeetNextFrame();
    h.audio().clearEvents();
    h.frames(1);
    ASSERT_EQ(game->gameState, MatchProbe::STATE_CLEARED);
    EXPECT_EQ(game->score, 100);
    const std::string cleared = h.board();

    h.press(BTN_LEFT);
    h.release(BTN_LEFT);
    EXPECT_EQ(game->myTypes[0], 2);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_CHANGE2), 0);

    ASSERT_TRUE(FramesUntil([&] { return game->score == 200; }, 200));
    EXPECT_EQ(game->gameState, MatchProbe::STATE_CLEARED);
    EXPECT_EQ(h.board(), cleared);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_ADD), 11);

    ASSERT_TRUE(FramesUntil([&] { return game->gameState == MatchProbe::STATE_PLAYING; }, 20));
    EXPECT_EQ(game->speed, 0);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->matchCount, 0);
    EXPECT_EQ(game->destRow, 1);
    EXPECT_EQ(h.console()->ReadOut("speed"), "0");
    EXPECT_EQ(h.console()->ReadOut("level"), "1");
    EXPECT_EQ(h.console()->ReadOut("score"), "000200");
}

TEST_F(MatchGameTest, FiredRowMeetsTheTargetsOnlyOnce) {
    MatchProbe* game = Start();
    game->SetTypes({1, 1, 1}, {1, 1, 1});
    game->matchCount = 9;
    h.press(BTN_FIRE);
    h.release(BTN_FIRE);
    // Rising one row each 30 ms, the row meets the targets (row 0) on row 1.
    ASSERT_TRUE(FramesUntil([&] { return game->gameState != MatchProbe::STATE_PLAYING; }, 60));
    EXPECT_EQ(game->gameState, MatchProbe::STATE_CLEARED);
    EXPECT_EQ(game->myRow, 1);
    EXPECT_EQ(game->score, 10);

    // A sinking and a rising step due in the same frame: the rows meet once, on the sinking step.
    game = Start();
    game->SetTypes({1, 1, 1}, {1, 1, 1});
    game->matchCount = 9;
    game->MeetNextFrame();
    game->fired = true;
    game->myTimer = 29;
    h.frames(1);
    EXPECT_EQ(game->gameState, MatchProbe::STATE_CLEARED);
    EXPECT_EQ(game->destRow, 17);
    EXPECT_EQ(game->myRow, 18);
    EXPECT_EQ(game->score, 10);
}

TEST_F(MatchGameTest, TypeChangeAboveTheBoardRedrawsOnlyTheBoard) {
    // Targets above the board let a fired row rise past its top.
    MatchProbe* game = Start();
    game->destRow = -10;
    game->SetTypes({0, 0, 0}, {1, 1, 1});
    h.press(BTN_FIRE);
    h.release(BTN_FIRE);
    ASSERT_TRUE(FramesUntil([&] { return game->myRow == -3; }, 60));
    h.press(BTN_LEFT);
    h.release(BTN_LEFT);
    EXPECT_EQ(game->myTypes[0], 2);
    for (int row = 0; row < BOARD_ROWS; ++row) EXPECT_EQ(Row(row), "..........") << row;
}

}  // namespace
