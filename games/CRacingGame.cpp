#include "games/CRacingGame.h"

#include <algorithm>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "games/GameHelpers.h"

namespace {
constexpr int kCarTop = 16;         // the player's car covers rows 16 to 19
constexpr int kNewWaveAt = 13;      // a new wave once the newest has come this far
constexpr int kWaveGoneAt = 22;     // the older wave has left the board
constexpr int kWavesPerLevel = 16;
constexpr int kTicks = 10;          // explosion and bonus ticks before the last, acting one
constexpr int kWaveScore = 10;

// Oncoming car, rows top to bottom, lane columns left to right.
constexpr uint8_t kCar[4][3] = {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 1}};
// The player's car: the same but for a closed bottom row.
constexpr uint8_t kPlayerCar[4][3] = {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}, {1, 1, 1}};
}  // namespace

void CRacingGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    InitData();
}

void CRacingGame::InitData() {
    wavesPassed = 0;
    stripePhase = 3;
    stepTimer = 0;
    firstStep = true;
    gameState = STATE_PLAYING;
    waveRows = -1;
    prevWaveRows = -1;
    fireHeld = false;
    boomOn = true;
    boomFrame = 0;
    InitBrick();
}

void CRacingGame::InitBrick() {
    for (int r = 0; r < BOARD_ROWS; ++r) {
        std::fill(board[r], board[r] + BOARD_COLS, uint8_t{0});
        uint8_t edge = r % 4 == 3 ? 0 : 1;
        board[r][0] = edge;
        board[r][BOARD_COLS - 1] = edge;
    }
    lane = Random(0, 3, 1);
}

int CRacingGame::GetWaitInterval() const {
    if (gameState == STATE_CLEARED) return 160;
    if (gameState == STATE_CRASHED) return 40;
    if (fireHeld) return 30;
    return 160 - 13 * speed;
}

void CRacingGame::Play(float elapsedMs) {
    if (firstStep) {
        // The first wave of a level comes at once, before the first scroll.
        RandCreateCars();
        firstStep = false;
    } else {
        // Whole milliseconds only: each frame's fraction is dropped. The sum is compared before it is
        // made whole (the same test against a whole interval), so that a frame too long for the
        // integer still brings its step.
        float gathered = static_cast<float>(stepTimer) + elapsedMs;
        if (gathered < static_cast<float>(GetWaitInterval())) {
            stepTimer = static_cast<int32_t>(gathered);
            return;
        }
        stepTimer = 0;
    }

    if (gameState == STATE_PLAYING) {
        UpdateBricks();
        int m = MiddleCol(lane);
        if (board[kCarTop - 1][m] && board[kCarTop][m]) {
            gameState = STATE_CRASHED;
            CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
        }
    }

    // Both run on the road's own steps, with no timer of their own.
    auto restart = [this] { InitData(); };
    if (gameState == STATE_CRASHED && !ExplosionTick(m_pGameScene, kTicks, *this, restart)) return;
    if (gameState == STATE_CLEARED &&
        !BonusTick(m_pGameScene, kTicks, kWaveScore, *this, restart))
        return;

    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CRacingGame::UpdateBricks() {
    for (int r = BOARD_ROWS - 1; r >= 1; --r) std::copy(board[r - 1], board[r - 1] + BOARD_COLS, board[r]);

    // Three lit edge rows, then a dark one, continuing the pattern the empty road started with.
    std::fill(board[0], board[0] + BOARD_COLS, uint8_t{0});
    if (stripePhase > 2) {
        stripePhase = -1;
    } else {
        board[0][0] = 1;
        board[0][BOARD_COLS - 1] = 1;
    }
    ++stripePhase;

    if (waveRows > 0) ++waveRows;
    if (prevWaveRows > 0) ++prevWaveRows;

    if (prevWaveRows == kWaveGoneAt) {
        ++wavesPassed;
        score += kWaveScore;
        m_pGameScene->UpdateScore(score, true);
        if (wavesPassed >= kWavesPerLevel) {
            gameState = STATE_CLEARED;
            bonusCount = 0;
        }
    }
    if (waveRows == kNewWaveAt) RandCreateCars();
}

void CRacingGame::RandCreateCars() {
    int n = Random(1, 3, 1);
    for (int i = 0; i < n; ++i) {
        // Two draws of the same lane leave a single car.
        int left = 3 * Random(0, 3, 1) + 1;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (kCar[r][c]) board[r][left + c] = 1;
    }
    prevWaveRows = waveRows;
    waveRows = 2;
}

void CRacingGame::ChangeLane(int step) {
    int target = lane + step;
    if (gameState != STATE_PLAYING || target < 0 || target > 2) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    int from = lane;
    lane = target;
    // Swerving into a car: only the cell the car's middle meets on row 18 counts.
    if (board[18][MiddleCol(lane)]) {
        gameState = STATE_CRASHED;
        CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
    }
    int firstCol = 3 * std::min(from, lane) + 1;
    m_pGameScene->UpdateBricks(kCarTop, firstCol, BOARD_ROWS, firstCol + 6);
}

void CRacingGame::OnLeftBtnPressed() { ChangeLane(-1); }

void CRacingGame::OnRightBtnPressed() { ChangeLane(+1); }

void CRacingGame::OnFireBtnPressed() {
    if (gameState != STATE_PLAYING) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    fireHeld = true;
}

void CRacingGame::OnFireBtnReleased() { fireHeld = false; }

int CRacingGame::GetBrickState(int row, int col) {
    int m = MiddleCol(lane);
    if (gameState == STATE_CRASHED && InBoomWindow(kCarTop, m - 2, row, col))
        return BoomCell(kCarTop, m - 2, row, col, boomOn);
    if (row >= kCarTop && col >= m - 1 && col <= m + 1) {
        if (kPlayerCar[row - kCarTop][col - (m - 1)]) return 1;
    }
    return board[row][col];
}

int CRacingGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
