#include "games/CTankGame.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/core/Log.h"
#include "games/GameHelpers.h"
#include "games/TankTypes.h"

namespace {
constexpr PhaseTiming kBoom{50, 16};
constexpr PhaseTiming kBonus{200, 10};
constexpr int kBonusScore = 10;
constexpr int kBossExtraHits = 15;
const POSITION kSelfStart(9, 4);
const POSITION kBossStart(BOSS_TIP_ROW, 4);
// Where the player's tank waits for the boss: bottom centre, facing up.
const POSITION kBossFightStart(18, 4);
// A tank's centre keeps one cell from every edge, so that its whole box stays on the board.
constexpr int kFirstCentreRow = 1;
constexpr int kLastCentreRow = BOARD_ROWS - 2;
constexpr int kFirstCentreCol = 1;
constexpr int kLastCentreCol = BOARD_COLS - 2;
// Two tanks keep their centres further apart than this, so that their boxes never overlap.
constexpr int kTankSpacing = 2;

float EnemyStepInterval(int speed) { return 800.0f - 50.0f * static_cast<float>(speed); }
float CreateInterval(int speed) { return 800.0f - 40.0f * static_cast<float>(speed); }
float SelfStepInterval(int speed) { return 55.0f - 3.0f * static_cast<float>(speed); }

POSITION Corner(int index) { return POSITION(TANK_CORNER[index][0], TANK_CORNER[index][1]); }

bool OnBoard(POSITION p) { return p.row >= 0 && p.row < BOARD_ROWS && p.col >= 0 && p.col < BOARD_COLS; }
}  // namespace

void CTankGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    InitData();
}

void CTankGame::InitData() {
    tankMoveTimer = createTimer = selfMoveTimer = stateTimer = 0;
    boomFrame = bonusCount = tankCount = 0;
    boomOn = true;
    gameState = STATE_PLAYING;
    fireHeld = false;
    std::fill(std::begin(dirHeld), std::end(dirHeld), false);
    std::fill(std::begin(cornerUsed), std::end(cornerUsed), false);
    for (BULLET_DATA& bullet : bullets) bullet.m_bActive = false;
    bossPhase = false;

    selfTank.m_pos = kSelfStart;
    selfTank.m_iDirection = DIR_UP;
    selfTank.m_bDead = false;
    selfTank.m_iSide = SIDE_SELF;
    selfTank.m_fFireTime = 0;
    selfTank.m_fFireInterval = 300.0f - 5.0f * static_cast<float>(speed);

    for (TANK_DATA& tank : tanks) {
        tank.m_bDead = true;
        tank.m_iSide = SIDE_ENEMY;
        tank.m_bChangeDir = false;
    }

    bossTank.m_pos = kBossStart;
    bossTank.m_bDead = true;
    bossTank.m_iSide = SIDE_ENEMY;
    bossTank.m_fFireTime = 0;

    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

CTankGame::TANK_DATA& CTankGame::Tank(int index) {
    if (index == SELF_TANK) return selfTank;
    if (index == BOSS_TANK) return bossTank;
    return tanks[index];
}

void CTankGame::Play(float elapsedMs) {
    if (!bossPhase && gameState == STATE_PLAYING && CheckAllTankDead()) {
        gameState = STATE_DRIVING;
        stateTimer = 0;
        for (BULLET_DATA& bullet : bullets) bullet.m_bActive = false;
    }

    auto restart = [this] { InitData(); };
    if (gameState == STATE_EXPLODING) {
        if (!PlayExplosion(m_pGameScene, stateTimer, elapsedMs, kBoom, *this, restart)) return;
    } else if (gameState == STATE_CLEARED) {
        if (!PlayBonus(m_pGameScene, stateTimer, elapsedMs, kBonus, kBonusScore, *this, restart))
            return;
    } else if (gameState == STATE_PLAYING) {
        bool bulletsMoved = BulletMove(elapsedMs);
        bool selfMoved = SelfTankMove(elapsedMs);
        bool tanksMoved = TankMove(elapsedMs);
        bool fired = TankFire(elapsedMs);
        BulletShoot();
        bool created = CreateTank(elapsedMs);
        if (!bulletsMoved && !selfMoved && !tanksMoved && !fired && !created) return;
    } else if (gameState == STATE_DRIVING) {
        bool done = false;
        if (!WaitToMoveBottomCenter(elapsedMs, done)) return;
        if (done) StartBossFight();
    }
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CTankGame::StartBossFight() {
    bossPhase = true;
    bossTank.m_bDead = false;
    bossTank.m_fFireInterval = DrawBossFireInterval();
    bossTank.m_fFireTime = 0;
    bossTank.m_iMaxStep = speed + kBossExtraHits;
    bossTank.m_iCurStep = 0;
    bossTank.m_iDirection = Random(0, 4, 1) > 1 ? DIR_LEFT : DIR_RIGHT;
    gameState = STATE_PLAYING;
}

bool CTankGame::CheckAllTankDead() const {
    if (gameState == STATE_EXPLODING || tankCount < TANKS_PER_LEVEL) return false;
    return std::all_of(std::begin(tanks), std::end(tanks), [](const TANK_DATA& tank) { return tank.m_bDead; });
}

bool CTankGame::CreateTank(float elapsedMs) {
    if (tankCount >= TANKS_PER_LEVEL) return false;
    if (!TimerDue(createTimer, elapsedMs, CreateInterval(speed))) return false;

    int slot = 0;
    for (; slot < ENEMY_SLOTS; ++slot) {
        if (!tanks[slot].m_bDead) continue;
        bool placed = false;
        // The first four tanks of a level each take a corner of their own while one is free.
        for (int corner = 0; corner < TANK_CORNER_COUNT && tankCount < ENEMY_SLOTS && !placed; ++corner) {
            if (cornerUsed[corner]) continue;
            tanks[slot].m_pos = Corner(corner);
            if (CheckPos(slot, Corner(corner))) {
                cornerUsed[corner] = true;
                placed = true;
            }
        }
        if (placed || GetCornerPos(slot)) break;
    }
    if (slot == ENEMY_SLOTS) return false;

    TANK_DATA& tank = tanks[slot];
    tank.m_iDirection = Random(0, 4, 1);
    tank.m_bDead = false;
    tank.m_iCurStep = 0;
    tank.m_iMaxStep = Random(0, 10, 1);
    tank.m_fFireTime = 0;
    tank.m_fFireInterval = DrawEnemyFireInterval();
    ++tankCount;
    return true;
}

bool CTankGame::GetCornerPos(int slot) {
    int free[TANK_CORNER_COUNT];
    int count = 0;
    for (int corner = 0; corner < TANK_CORNER_COUNT; ++corner)
        if (CheckPos(slot, Corner(corner))) free[count++] = corner;
    if (count == 0) return false;
    tanks[slot].m_pos = Corner(free[Random(0, count, 1)]);
    return true;
}

bool CTankGame::CheckPos(int index, POSITION centre) const {
    auto tooClose = [&](const POSITION& other) {
        return std::abs(other.row - centre.row) <= kTankSpacing && std::abs(other.col - centre.col) <= kTankSpacing;
    };
    for (int slot = 0; slot < ENEMY_SLOTS; ++slot)
        if (slot != index && !tanks[slot].m_bDead && tooClose(tanks[slot].m_pos)) return false;
    return index < 0 || !tooClose(selfTank.m_pos);
}

bool CTankGame::GetNextPos(int index, POSITION& out) {
    const TANK_DATA& tank = Tank(index);
    return GetNextPos(tank.m_pos, tank.m_iDirection, out, index != BOSS_TANK);
}

bool CTankGame::GetNextPos(POSITION from, int direction, POSITION& out, bool isTank) {
    if (direction < DIR_RIGHT || direction > DIR_UP) {
        out = from;
        ENGINE_LOG("%s  Wrong Dirction Type. refData.m_iDirection=%d", "GetNextPos", direction);
        return false;
    }
    out = from + DIRECTION_STEP[direction];
    if (!isTank) return OnBoard(out);
    return out.row >= kFirstCentreRow && out.row <= kLastCentreRow && out.col >= kFirstCentreCol &&
           out.col <= kLastCentreCol;
}

bool CTankGame::TankMove(float elapsedMs) {
    float interval = EnemyStepInterval(speed) + (bossPhase ? 200.0f : 0.0f);
    if (!TimerDue(tankMoveTimer, elapsedMs, interval)) return false;

    if (bossPhase) {
        POSITION next;
        if (!GetNextPos(BOSS_TANK, next)) {
            bossTank.m_iDirection = bossTank.m_iDirection == DIR_LEFT ? DIR_RIGHT : DIR_LEFT;
            if (!GetNextPos(BOSS_TANK, next)) {
                ENGINE_LOG("%s GetNextPos return false!", "TankMove");
                return false;
            }
        }
        bossTank.m_pos = next;
        return true;
    }
    for (int slot = 0; slot < ENEMY_SLOTS; ++slot)
        if (!tanks[slot].m_bDead) UpdateTankPos(slot);
    return true;
}

void CTankGame::UpdateTankPos(int index) {
    TANK_DATA& tank = tanks[index];
    if (tank.m_bChangeDir || tank.m_iCurStep == tank.m_iMaxStep) {
        // The turn takes the whole tick.
        tank.m_iDirection = Random(0, 4, 1);
        tank.m_iCurStep = 0;
        tank.m_iMaxStep = Random(0, 10, 1);
        tank.m_bChangeDir = false;
        return;
    }
    POSITION next;
    if (GetNextPos(index, next) && CheckPos(index, next)) {
        tank.m_pos = next;
        if (++tank.m_iCurStep >= tank.m_iMaxStep) tank.m_bChangeDir = true;
    } else {
        tank.m_bChangeDir = true;
    }
}

bool CTankGame::SelfTankMove(float elapsedMs) {
    if (!TimerDue(selfMoveTimer, elapsedMs, SelfStepInterval(speed))) return false;

    POSITION next;
    if (bossPhase) {
        // Facing the boss the tank only slides sideways.
        if (dirHeld[DIR_LEFT])
            selfTank.m_iDirection = DIR_LEFT;
        else if (dirHeld[DIR_RIGHT])
            selfTank.m_iDirection = DIR_RIGHT;
        else
            return false;
        if (!GetNextPos(SELF_TANK, next)) return false;
        selfTank.m_pos = next;
        UpdateTankBox(next);
        return true;
    }

    const bool* held = std::find(std::begin(dirHeld), std::end(dirHeld), true);
    if (held == std::end(dirHeld)) return false;
    int direction = static_cast<int>(held - std::begin(dirHeld));
    if (selfTank.m_iDirection != direction) {
        selfTank.m_iDirection = direction;
        UpdateTankBox(selfTank.m_pos);
        return true;
    }
    if (!GetNextPos(SELF_TANK, next) || !CheckPos(SELF_TANK, next)) return false;
    selfTank.m_pos = next;
    for (const auto& trail : TANK_TRAIL[direction])
        m_pGameScene->UpdateBrick(next.row + trail[0], next.col + trail[1], false, false);
    UpdateTankBox(next);
    return true;
}

bool CTankGame::WaitToMoveBottomCenter(float elapsedMs, bool& done) {
    done = false;
    if (!TimerDue(stateTimer, elapsedMs, SelfStepInterval(speed))) return false;

    // The drive steers with the held flags, so the player's own presses are dropped, and the step
    // is due at once (whatever the speed: a longer interval would hold the tank, and the game, here).
    std::fill(std::begin(dirHeld), std::end(dirHeld), false);
    selfMoveTimer = SelfStepInterval(speed);

    const POSITION& at = selfTank.m_pos;
    if (at == kBossFightStart && selfTank.m_iDirection == DIR_UP) {
        done = true;
        return true;
    }
    int direction = DIR_UP;
    if (at.row < kBossFightStart.row)
        direction = DIR_DOWN;
    else if (at.col < kBossFightStart.col)
        direction = DIR_RIGHT;
    else if (at.col > kBossFightStart.col)
        direction = DIR_LEFT;
    dirHeld[direction] = true;
    SelfTankMove(0);
    return true;
}

void CTankGame::UpdateTankBox(POSITION centre) {
    ComposeBoard();
    m_pGameScene->UpdateBricks(centre.row - 1, centre.col - 1, centre.row + 2, centre.col + 2);
}

void CTankGame::PressDirection(int direction) {
    if (gameState != STATE_PLAYING) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    dirHeld[direction] = true;
}

bool CTankGame::DrawTank(POSITION centre, int direction, POSITION cell) const {
    for (const auto& offset : TANK_SHAPE[direction])
        if (centre + POSITION(offset[0], offset[1]) == cell) return true;
    return false;
}

void CTankGame::SetBoardCell(int row, int col, uint8_t state) {
    if (row >= 0 && row < BOARD_ROWS && col >= 0 && col < BOARD_COLS) board[row][col] = state;
}

void CTankGame::ComposeTank(POSITION centre, int direction) {
    for (const auto& offset : TANK_SHAPE[direction]) SetBoardCell(centre.row + offset[0], centre.col + offset[1], 1);
}

void CTankGame::ComposeBoom() {
    // Taken up or left by one where the box touches the bottom or right edge.
    int top = selfTank.m_pos.row - 1 - (selfTank.m_pos.row == kLastCentreRow ? 1 : 0);
    int left = selfTank.m_pos.col - 1 - (selfTank.m_pos.col == kLastCentreCol ? 1 : 0);
    for (int row = top; row < top + 4; ++row)
        for (int col = left; col < left + 4; ++col)
            SetBoardCell(row, col, static_cast<uint8_t>(BoomCell(top, left, row, col, boomOn)));
}

void CTankGame::ComposeBoard() {
    // Laid from the bottom layer up, so that each layer covers the ones below: bullets, the boss
    // (its dark cells too), the enemies, the player's tank, the explosion.
    for (auto& line : board) std::fill(std::begin(line), std::end(line), uint8_t{0});
    if (gameState != STATE_DRIVING)
        for (const BULLET_DATA& bullet : bullets)
            if (bullet.m_bActive) SetBoardCell(bullet.m_pos.row, bullet.m_pos.col, 1);
    if (!bossPhase) {
        for (const TANK_DATA& tank : tanks)
            if (!tank.m_bDead) ComposeTank(tank.m_pos, tank.m_iDirection);
    } else if (!bossTank.m_bDead) {
        for (int row = 0; row < BOSS_ROWS; ++row)
            for (int dc = -BOSS_HALF_WIDTH; dc <= BOSS_HALF_WIDTH; ++dc)
                SetBoardCell(row, bossTank.m_pos.col + dc, BOSS_SHAPE[row][dc + BOSS_HALF_WIDTH]);
    }
    ComposeTank(selfTank.m_pos, bossPhase ? DIR_UP : selfTank.m_iDirection);
    if (gameState == STATE_EXPLODING) ComposeBoom();
}

int CTankGame::GetBrickState(int row, int col) {
    if (row < 0 || row >= BOARD_ROWS || col < 0 || col >= BOARD_COLS) return 0;
    // The console asks row by row from a rectangle's top-left cell, so every redraw that holds the
    // board's first cell starts there and is served by one composition; the tank boxes redrawn
    // alone are composed by UpdateTankBox.
    if (row == 0 && col == 0) ComposeBoard();
    return board[row][col];
}

int CTankGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
