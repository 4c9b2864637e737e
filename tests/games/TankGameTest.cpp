#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/store/SettingsStore.h"
#include "games/CTankGame.h"
#include "tests/games/GameProbe.h"
#include "tests/support/ConsoleHarness.h"

namespace {

class TankProbe : public CTankGame {
public:
    using CTankGame::CTankGame;
    using CTankGame::bonusCount;
    using CTankGame::bossPhase;
    using CTankGame::bossTank;
    using CTankGame::bullets;
    using CTankGame::BulletMove;
    using CTankGame::BulletShoot;
    using CTankGame::CheckPos;
    using CTankGame::CreateTank;
    using CTankGame::gameState;
    using CTankGame::GetBulletFireTankIndex;
    using CTankGame::GetNextPos;
    using CTankGame::level;
    using CTankGame::lives;
    using CTankGame::score;
    using CTankGame::selfTank;
    using CTankGame::SelfTankMove;
    using CTankGame::speed;
    using CTankGame::StartBossFight;
    using CTankGame::STATE_CLEARED;
    using CTankGame::STATE_DRIVING;
    using CTankGame::STATE_EXPLODING;
    using CTankGame::STATE_PLAYING;
    using CTankGame::tankCount;
    using CTankGame::TankFire;
    using CTankGame::TankMove;
    using CTankGame::tanks;

    void Enemy(int slot, POSITION centre, int direction = DIR_UP) {
        tanks[slot].m_bDead = false;
        tanks[slot].m_pos = centre;
        tanks[slot].m_iDirection = direction;
    }
    BULLET_DATA& Bullet(int slot, int side, POSITION at, int direction) {
        BULLET_DATA& b = bullets[slot];
        b = BULLET_DATA();
        b.m_bActive = true;
        b.m_iSide = side;
        b.m_pos = at;
        b.m_iDirection = direction;
        return b;
    }
    int ActiveBullets() const {
        int n = 0;
        for (const BULLET_DATA& b : bullets) n += b.m_bActive ? 1 : 0;
        return n;
    }
};

struct TankGame : ::testing::Test {
    ConsoleHarness h;

    TankProbe* Start(int speed = 0) {
        engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::SPEED, speed);
        return RunProbe<TankProbe>(h, SCENE_TANK);
    }
    std::string Box(int row, int col) const {
        std::string s;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c) s += h.lit(r, c) ? 'X' : '.';
        return s;
    }
};

TEST_F(TankGame, TankPicturesAreWhatBulletsHit) {
    const char* pictures[4] = {"XX..XXXX.", "X.XXXX.X.", ".XXXX..XX", ".X.XXXX.X"};  // right, down, left, up
    TankProbe* game = Start();
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(testing::Message() << "direction " << d);
        game->selfTank.m_iDirection = d;
        h.console()->UpdateBricks(-1, -1, -1, -1);
        EXPECT_EQ(Box(9, 4), pictures[d]);
        std::string hits;
        for (int r = 8; r <= 10; ++r)
            for (int c = 3; c <= 5; ++c) hits += game->GetBulletFireTankIndex(POSITION(r, c), 2) >= 0 ? 'X' : '.';
        EXPECT_EQ(hits, pictures[d]);
    }
}

TEST_F(TankGame, EnemyBulletThroughAnEmptyBoxCellDoesNotHit) {
    TankProbe* game = Start();
    // Facing up the player's box has empty cells at (8,3) and (8,5); the bullet comes down column 3.
    game->Bullet(0, 2, POSITION(8, 3), DIR_DOWN);
    game->BulletShoot();
    EXPECT_EQ(game->gameState, TankProbe::STATE_PLAYING);
    EXPECT_TRUE(game->bullets[0].m_bActive);
    EXPECT_TRUE(game->BulletMove(40));
    int booms = h.audio().countOf("effect", EFFECT_BOOM);
    game->BulletShoot();
    EXPECT_EQ(game->gameState, TankProbe::STATE_EXPLODING);
    EXPECT_FALSE(game->bullets[0].m_bActive);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_BOOM) - booms, 1);
}

TEST_F(TankGame, TankCentresKeepTheirDistance) {
    TankProbe* game = Start();
    game->Enemy(0, POSITION(5, 5));
    game->Enemy(2, POSITION(14, 7));
    game->tanks[2].m_bDead = true;  // a dead tank holds no ground
    struct Case {
        int index;
        POSITION centre;
        bool allowed;
    } cases[] = {
        {1, {7, 7}, false}, {1, {3, 3}, false}, {1, {2, 5}, true}, {1, {5, 8}, true}, {1, {2, 2}, true},
        {0, {6, 6}, true},     // a tank never blocks itself
        {1, {14, 7}, true},    // the dead one
        {1, {10, 5}, false},   // too close to the player at (9,4)
        {-1, {7, 5}, false},   // the player against an enemy
        {-1, {9, 3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game->CheckPos(c.index, c.centre), c.allowed)
            << "tank " << c.index << " at " << c.centre.row << "," << c.centre.col;
}

TEST_F(TankGame, TankCentresKeepOffTheEdges) {
    TankProbe* game = Start();
    struct Case {
        POSITION from;
        int direction;
        bool tankMay, bulletMay;
    } cases[] = {
        {{1, 4}, DIR_UP, false, true},   {{18, 4}, DIR_DOWN, false, true}, {{5, 1}, DIR_LEFT, false, true},
        {{5, 8}, DIR_RIGHT, false, true}, {{2, 4}, DIR_UP, true, true},    {{0, 4}, DIR_UP, false, false},
        {{5, 9}, DIR_RIGHT, false, false},
    };
    for (const Case& c : cases) {
        POSITION out;
        EXPECT_EQ(game->GetNextPos(c.from, c.direction, out, true), c.tankMay) << c.from.row << "," << c.from.col;
        EXPECT_EQ(game->GetNextPos(c.from, c.direction, out, false), c.bulletMay) << c.from.row << "," << c.from.col;
    }
}

TEST_F(TankGame, FirstTanksTakeTheFreeCornersInOrder) {
    TankProbe* game = Start();
    // A live tank centred two cells from (1,1) keeps that corner closed.
    game->Enemy(3, POSITION(3, 3));
    ASSERT_TRUE(game->CreateTank(800));
    EXPECT_TRUE(game->tanks[0].m_pos == POSITION(1, 8));
    game->tanks[3].m_bDead = true;
    ASSERT_TRUE(game->CreateTank(800));
    EXPECT_TRUE(game->tanks[1].m_pos == POSITION(1, 1));
    ASSERT_TRUE(game->CreateTank(800));
    EXPECT_TRUE(game->tanks[2].m_pos == POSITION(18, 1));
    EXPECT_EQ(game->tankCount, 3);

    // The slots are full: no tank, and the tick is spent.
    game->Enemy(3, POSITION(10, 8));
    EXPECT_FALSE(game->CreateTank(800));
    EXPECT_EQ(game->tankCount, 3);

    // With every corner closed (tanks by three, the player by the fourth) a dead slot stays empty;
    // the next tick tries again.
    game->tanks[0].m_bDead = true;
    game->Enemy(3, POSITION(17, 7));
    game->selfTank.m_pos = POSITION(3, 7);
    EXPECT_FALSE(game->CreateTank(799));
    EXPECT_FALSE(game->CreateTank(1));
    EXPECT_TRUE(game->tanks[0].m_bDead);
    game->tanks[3].m_bDead = true;
    EXPECT_TRUE(game->CreateTank(800));
    EXPECT_TRUE(game->tanks[0].m_pos == POSITION(18, 8));
}

TEST_F(TankGame, TwentyBulletsAtMost) {
    TankProbe* game = Start();
    // Twenty shots, each from a cell of its own, then a 21st that finds no slot.
    for (int i = 0; i <= 20; ++i) {
        game->selfTank.m_pos = POSITION(1 + i, 4);
        game->OnFireBtnPressed();
        game->OnFireBtnReleased();
    }
    EXPECT_EQ(game->ActiveBullets(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(game->bullets[i].m_pos.row, 1 + i);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_CHANGE2), 21);
}

TEST_F(TankGame, HeldFireRepeatsOnceThreeHundredMsHaveGathered) {
    TankProbe* game = Start();
    game->OnFireBtnPressed();
    EXPECT_EQ(game->ActiveBullets(), 1);
    EXPECT_FALSE(game->TankFire(200));
    game->OnFireBtnReleased();
    EXPECT_FALSE(game->TankFire(500));  // released: the timer stands
    game->OnFireBtnPressed();
    EXPECT_EQ(game->ActiveBullets(), 2);
    EXPECT_FALSE(game->TankFire(99));
    EXPECT_TRUE(game->TankFire(1));
    EXPECT_EQ(game->ActiveBullets(), 3);
}

TEST_F(TankGame, DestroyedEnemyScoresTen) {
    TankProbe* game = Start();
    game->Enemy(1, POSITION(4, 4), DIR_DOWN);
    h.console()->UpdateBricks(-1, -1, -1, -1);
    game->Bullet(0, 1, POSITION(5, 4), DIR_UP);  // the tank's lower tip
    game->Bullet(1, 1, POSITION(5, 5), DIR_UP);  // beside it, in the box but dark
    int adds = h.audio().countOf("effect", EFFECT_ADD);
    game->BulletShoot();
    EXPECT_TRUE(game->tanks[1].m_bDead);
    EXPECT_EQ(game->score, 10);
    EXPECT_EQ(h.audio().countOf("effect", EFFECT_ADD) - adds, 1);
    EXPECT_FALSE(game->bullets[0].m_bActive);
    EXPECT_TRUE(game->bullets[1].m_bActive);
    EXPECT_EQ(Box(4, 4), "........X");  // only the bullet that missed is left in the box
}

TEST_F(TankGame, BulletFromTheTopRowStepsOnceAndVanishes) {
    struct Case {
        int speed;
        float stepMs;
    } cases[] = {{0, 40}, {5, 30}, {10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        TankProbe* game = Start(c.speed);
        game->selfTank.m_pos = POSITION(1, 4);
        game->OnFireBtnPressed();
        ASSERT_EQ(game->ActiveBullets(), 1);
        EXPECT_FALSE(game->BulletMove(c.stepMs - 1));
        EXPECT_TRUE(game->BulletMove(1));
        EXPECT_TRUE(game->bullets[0].m_pos == POSITION(0, 4));
        EXPECT_FALSE(game->BulletMove(c.stepMs - 1));
        EXPECT_TRUE(game->BulletMove(1));
        EXPECT_EQ(game->ActiveBullets(), 0);
    }
}

TEST_F(TankGame, BossFallsAfterSpeedPlusFifteenHitsOnItsTip) {
    for (int speed : {0, 10}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        TankProbe* game = Start(speed);
        game->StartBossFight();
        ASSERT_EQ(game->bossTank.m_iMaxStep, speed + 15);
        POSITION tip = game->bossTank.m_pos;
        // The boss's body lets the player's bullets through.
        game->Bullet(0, 1, POSITION(6, tip.col), DIR_UP);
        game->BulletShoot();
        EXPECT_TRUE(game->bullets[0].m_bActive);
        h.clearLog();
        for (int hit = 1; hit <= speed + 15; ++hit) {
            EXPECT_EQ(game->gameState, TankProbe::STATE_PLAYING);
            game->Bullet(1, 1, tip, DIR_UP);
            game->BulletShoot();
            EXPECT_FALSE(game->bullets[1].m_bActive);
        }
        EXPECT_EQ(game->gameState, TankProbe::STATE_CLEARED);
        EXPECT_EQ(game->score, 0);
        std::string last = "m_iCurStep=" + std::to_string(speed + 15) + "  m_iMaxStep=" + std::to_string(speed + 15);
        EXPECT_EQ(h.logCount(last), 1);
        EXPECT_EQ(h.logCount("m_iCurStep=1  m_iMaxStep=" + std::to_string(speed + 15)), 1);
    }
}

TEST_F(TankGame, ClearedLevelCountsTheBonusAndSpeedsUp) {
    struct Case {
        int speed, level;
        int nextSpeed, nextLevel;
    } cases[] = {{0, 0, 1, 0}, {10, 3, 0, 4}, {10, 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " level " << c.level);
        TankProbe* game = Start(c.speed);
        game->level = c.level;
        game->StartBossFight();
        game->gameState = TankProbe::STATE_CLEARED;
        for (int tick = 1; tick <= 10; ++tick) {
            game->Play(199);
            game->Play(1);
            EXPECT_EQ(game->score, 10 * tick);
        }
        game->Play(200);
        EXPECT_EQ(game->speed, c.nextSpeed);
        EXPECT_EQ(game->level, c.nextLevel);
        EXPECT_EQ(game->score, 100);
        EXPECT_EQ(game->gameState, TankProbe::STATE_PLAYING);
        EXPECT_FALSE(game->bossPhase);
        EXPECT_EQ(game->tankCount, 0);
        EXPECT_EQ(game->selfTank.m_fFireInterval, 300.0f - 5.0f * static_cast<float>(c.nextSpeed));
    }
}

TEST_F(TankGame, ExplosionWindowStaysOnTheBoard) {
    struct Case {
        POSITION centre;
        int top, left;
    } cases[] = {{{18, 8}, 16, 6}, {{9, 4}, 8, 3}, {{1, 1}, 0, 0}, {{18, 1}, 16, 0}};
    TankProbe* game = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre.row << "," << c.centre.col);
        game->selfTank.m_pos = c.centre;
        game->gameState = TankProbe::STATE_EXPLODING;
        h.console()->UpdateBricks(-1, -1, -1, -1);
        for (int r = c.top; r < c.top + 4; ++r)
            for (int col = c.left; col < c.left + 4; ++col)
                EXPECT_EQ(h.lit(r, col), BOOM_STATE[r - c.top][col - c.left] != 0) << r << "," << col;
    }
}

TEST_F(TankGame, ExplosionTakesALifeAndTheLastEndsTheGame) {
    TankProbe* game = Start();
    EXPECT_EQ(h.preview().substr(0, 4), "####");
    game->tankCount = 12;
    game->Bullet(0, 2, POSITION(9, 4), DIR_DOWN);
    h.frames(1);
    ASSERT_EQ(game->gameState, TankProbe::STATE_EXPLODING);
    h.waitMs(17 * 50 + 50);
    EXPECT_EQ(game->gameState, TankProbe::STATE_PLAYING);
    EXPECT_EQ(game->tankCount, 0);  // the level starts again
    EXPECT_EQ(h.preview().substr(0, 4), "###.");

    game->lives = 1;
    game->gameState = TankProbe::STATE_EXPLODING;
    h.waitMs(17 * 50 + 50);
    EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);

    // With no life to begin with the first hit ends the game too.
    engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::LIFE, 0);
    game = Start();
    EXPECT_EQ(h.preview().substr(0, 4), "....");
    game->Bullet(0, 2, POSITION(9, 4), DIR_DOWN);
    h.frames(1);
    ASSERT_EQ(game->gameState, TankProbe::STATE_EXPLODING);
    h.waitMs(17 * 50 + 50);
    EXPECT_EQ(h.console()->GetCurSceneID(), SCENE_GAMEOVER);
}

TEST_F(TankGame, LastEnemyDownSendsThePlayerToTheBottomCentre) {
    // A speed below the read-out's range is read as its slowest.
    struct Case {
        int speed;
        float tickMs;  // 55 - 3 x speed
        int fireMin, fireMax;
    } cases[] = {{0, 55, 600, 1290}, {-3, 55, 600, 1290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        TankProbe* game = Start(c.speed);
        game->tankCount = 30;  // all destroyed
        game->selfTank.m_pos = POSITION(12, 7);
        game->selfTank.m_iDirection = DIR_RIGHT;
        game->Bullet(5, 1, POSITION(3, 3), DIR_UP);
        game->Play(1);
        ASSERT_EQ(game->gameState, TankProbe::STATE_DRIVING);
        EXPECT_EQ(game->ActiveBullets(), 0);

        // One tick each: turn down, six steps down, turn left, three steps, turn up.
        std::vector<std::string> path;
        for (int tick = 0; tick < 20 && !game->bossPhase; ++tick) {
            game->Play(c.tickMs);
            const auto& self = game->selfTank;
            path.push_back(std::to_string(self.m_pos.row) + "," + std::to_string(self.m_pos.col) + "/" +
                           std::to_string(self.m_iDirection));
        }
        std::vector<std::string> expected = {"12,7/1", "13,7/1", "14,7/1", "15,7/1", "16,7/1", "17,7/1", "18,7/1",
                                             "18,7/2", "18,6/2", "18,5/2", "18,4/2", "18,4/3", "18,4/3"};
        EXPECT_EQ(path, expected);
        EXPECT_TRUE(game->bossPhase);
        EXPECT_FALSE(game->bossTank.m_bDead);
        EXPECT_EQ(game->gameState, TankProbe::STATE_PLAYING);
        EXPECT_TRUE(game->bossTank.m_iDirection == DIR_LEFT || game->bossTank.m_iDirection == DIR_RIGHT);
        EXPECT_GE(game->bossTank.m_fFireInterval, c.fireMin);
        EXPECT_LE(game->bossTank.m_fFireInterval, c.fireMax);
        // The boss fills rows 0 to 7 around column 4; the player waits below, facing up.
        EXPECT_EQ(h.board().substr(0, 8 * 11), "#.......#.\n#########.\n.#######..\n.#.###.#..\n.#.###.#..\n"
                                                ".#######..\n#...#...#.\n....#.....\n");
    }
}

TEST_F(TankGame, TicksFollowTheSpeed) {
    struct Case {
        int speed;
        float enemyStep, create, selfStep;
    } cases[] = {{0, 800, 800, 55}, {5, 550, 600, 40}, {10, 300, 400, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        TankProbe* game = Start(c.speed);
        EXPECT_FALSE(game->CreateTank(c.create - 1));
        EXPECT_TRUE(game->CreateTank(1));
        EXPECT_FALSE(game->TankMove(c.enemyStep - 1));
        EXPECT_TRUE(game->TankMove(1));
        game->OnLeftBtnPressed();
        EXPECT_FALSE(game->SelfTankMove(c.selfStep - 1));
        EXPECT_TRUE(game->SelfTankMove(1));
        EXPECT_EQ(game->selfTank.m_iDirection, DIR_LEFT);
        // The boss steps 200 ms slower than the enemies.
        game->StartBossFight();
        EXPECT_FALSE(game->TankMove(c.enemyStep + 199));
        EXPECT_TRUE(game->TankMove(1));
    }
}

TEST_F(TankGame, FailuresAreLogged) {
    TankProbe* game = Start();
    POSITION out;
    EXPECT_FALSE(game->GetNextPos(POSITION(5, 5), 7, out, true));
    EXPECT_TRUE(out == POSITION(5, 5));
    EXPECT_EQ(h.logCount("GetNextPos  Wrong Dirction Type. refData.m_iDirection=7"), 1);

    // A boss with nowhere to go stays put and says so.
    game->StartBossFight();
    game->bossTank.m_pos = POSITION(7, -5);
    EXPECT_FALSE(game->TankMove(1000));
    EXPECT_TRUE(game->bossTank.m_pos == POSITION(7, -5));
    EXPECT_EQ(h.logCount("TankMove GetNextPos return false!"), 1);
}

}  // namespace
