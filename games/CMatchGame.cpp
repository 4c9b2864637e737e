#include "games/CMatchGame.h"

#include <algorithm>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "games/GameHelpers.h"

namespace {
constexpr float kRiseMs = 30;
constexpr PhaseTiming kBoom{50, 16};  // 16 phase changes, then the tick that takes the life
constexpr PhaseTiming kBonus{200, 10};
constexpr int kMatchesPerLevel = 10;
constexpr int kMatchScore = 10;
constexpr int kBoomLastTop = BOARD_ROWS - 4;  // an explosion never reaches below the board
}  // namespace

void CMatchGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    matchCount = 0;
    InitData();
}

void CMatchGame::InitData() {
    // A turn may start with pairs that already match: the two rows are drawn independently.
    for (int i = 0; i < BRICKS; ++i) {
        destTypes[i] = Random(0, TYPE_COUNT, 1);
        myTypes[i] = Random(0, TYPE_COUNT, 1);
        mismatched[i] = -1;
    }
    destRow = level;
    myRow = MY_START_ROW;
    destTimer = 0;
    myTimer = 0;
    gameState = STATE_PLAYING;
    boomFrame = 0;
    bonusCount = 0;
    boomOn = true;
    fired = false;
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CMatchGame::Play(float elapsedMs) {
    if (gameState == STATE_CLEARED) {
        // The bonus ticks leave the board as the last match left it; the new level plays on at once.
        auto nextLevel = [this] {
            matchCount = 0;
            InitData();
        };
        if (!PlayBonus(m_pGameScene, myTimer, elapsedMs, kBonus, kMatchScore, *this, nextLevel))
            return;
    }

    if (gameState == STATE_PLAYING) {
        bool moved = DestBricksMove(elapsedMs);
        // Once the rows have met, the rising row must not meet them a second time in this frame.
        if (gameState == STATE_PLAYING) moved = MyBricksMove(elapsedMs) || moved;
        if (!moved) return;
    } else if (gameState == STATE_EXPLODING) {
        if (!PlayExplosion(m_pGameScene, myTimer, elapsedMs, kBoom, *this, [this] { InitData(); }))
            return;
    }
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

bool CMatchGame::DestBricksMove(float ms) {
    if (!TimerDue(destTimer, ms, static_cast<float>(1000 - 70 * speed))) return false;
    ++destRow;
    if (destRow > myRow - 2) UpdateGameState();
    return true;
}

bool CMatchGame::MyBricksMove(float ms) {
    if (!fired) return false;
    if (!TimerDue(myTimer, ms, kRiseMs)) return false;
    --myRow;
    if (myRow < destRow + 2) UpdateGameState();
    return true;
}

void CMatchGame::ChangeType(DIRECTION dir, bool pressed) {
    if (gameState != STATE_PLAYING || !pressed) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    UpdateMyBricks(dir);
}

void CMatchGame::UpdateMyBricks(DIRECTION dir) {
    int brick = BRICK_OF_DIRECTION[dir];
    if (brick < 0) return;
    myTypes[brick] = (myTypes[brick] + 1) % TYPE_COUNT;
    // Below level 0 a fired row can rise past the top; only its rows on the board are redrawn.
    int top = std::max(myRow, 0);
    int end = std::max(myRow + 2, 0);
    if (end > top) m_pGameScene->UpdateBricks(top, 0, end, BOARD_COLS);
}

void CMatchGame::UpdateGameState() {
    int k = 0;
    for (int j = 0; j < BRICKS; ++j) {
        if (myTypes[j] == destTypes[j]) continue;
        gameState = STATE_EXPLODING;
        CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
        mismatched[k++] = j;
    }
    if (k > 0) return;

    score += kMatchScore;
    m_pGameScene->UpdateScore(score, true);
    if (++matchCount >= kMatchesPerLevel)
        gameState = STATE_CLEARED;
    else
        InitData();
}

int CMatchGame::BrickRowCell(const int32_t (&types)[BRICKS], int top, int row, int col) {
    int brick = col / BRICK_PITCH;
    int within = col - BrickLeft(brick);
    if (brick >= BRICKS || within > 1) return 0;
    return BRICK_TYPE_STATE[types[brick]][row - top][within];
}

int CMatchGame::GetBrickState(int row, int col) {
    if (gameState == STATE_EXPLODING) {
        int base = std::min(myRow, kBoomLastTop);
        for (int brick : mismatched) {
            if (brick < 0 || !InBoomWindow(base, BrickLeft(brick), row, col)) continue;
            return BoomCell(base, BrickLeft(brick), row, col, boomOn);
        }
    }
    // Where the two rows overlap, the targets are drawn.
    if (row == destRow || row == destRow + 1) return BrickRowCell(destTypes, destRow, row, col);
    if (row == myRow || row == myRow + 1) return BrickRowCell(myTypes, myRow, row, col);
    return 0;
}

int CMatchGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
