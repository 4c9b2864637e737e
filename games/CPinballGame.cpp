#include "games/CPinballGame.h"

#include <algorithm>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "games/GameHelpers.h"

namespace {
constexpr float kGuardStepMs = 50;
constexpr PhaseTiming kBoom{50, 16};
constexpr PhaseTiming kBonus{200, 10};
constexpr int kBrickScore = 10;

float BallInterval(int speed, bool fast) {
    float interval = static_cast<float>(100 - 8 * speed);
    return fast ? interval / 2 : interval;
}

void PlayEffect(const char* effect) { CGeneralManager::getInstance()->PlayEffect(effect); }
}  // namespace

void CPinballGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    InitData();
}

void CPinballGame::InitData() {
    ballDir = POSITION(-1, +1);

    int top = BandTop();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        std::fill(board[r], board[r] + BOARD_COLS, uint8_t{0});
        if (r < top || r >= top + BAND_ROWS) continue;
        for (int j = 0; j < BOARD_COLS / 2; ++j) {
            uint8_t brick = Random(0, 10, 1) > 4 ? 1 : 0;
            board[r][j] = brick;
            board[r][BOARD_COLS - 1 - j] = brick;
        }
    }

    leftHeld = rightHeld = fireHeld = false;
    boomOn = true;
    bonusCount = 0;
    boomFrame = 0;

    guardLeft = 3;
    ball = POSITION(GUARD_ROW - 1, guardLeft + 1);
    board[ball.row][ball.col] = 1;

    gameState = STATE_HELD;
    stepTimer = 0;
    guardTimer = 0;
}

void CPinballGame::Play(float elapsedMs) {
    if (gameState == STATE_FLYING || gameState == STATE_HELD) {
        bool guardMoved = GuardMove(elapsedMs);
        bool ballMoved = BallMove(elapsedMs);
        if (!guardMoved && !ballMoved) return;
    }

    auto restart = [this] { InitData(); };
    if (gameState == STATE_CLEARED) {
        // The step that emptied the band is not drawn: its last brick stays up during the bonus.
        if (!PlayBonus(m_pGameScene, stepTimer, elapsedMs, kBonus, kBrickScore, *this, restart))
            return;
    } else if (gameState == STATE_LOST) {
        if (!PlayExplosion(m_pGameScene, stepTimer, elapsedMs, kBoom, *this, restart)) return;
    }

    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

bool CPinballGame::GuardMove(float elapsedMs) {
    if (!TimerDue(guardTimer, elapsedMs, kGuardStepMs)) return false;

    int step = 0;
    if (leftHeld && guardLeft > 0)
        step = -1;
    else if (rightHeld && guardLeft + GUARD_WIDTH < BOARD_COLS)
        step = +1;
    if (step != 0) {
        // A ball resting on the paddle rides along with it.
        if (gameState == STATE_HELD || OverGuard(ball)) MoveBall(ball + POSITION(0, step));
        guardLeft += step;
    }
    return true;
}

bool CPinballGame::BallMove(float elapsedMs) {
    if (gameState != STATE_FLYING) return false;
    if (!TimerDue(stepTimer, elapsedMs, BallInterval(speed, fireHeld))) return false;

    if (ball.row >= GUARD_ROW) {
        // It passed the paddle on the step before.
        gameState = STATE_LOST;
        PlayEffect(EFFECT_BOOM);
        return true;
    }

    const int r = ball.row;
    const int k = ball.col;
    const int nr = r + ballDir.row;
    const int nk = k + ballDir.col;
    const bool pastSide = nk < 0 || nk >= BOARD_COLS;
    POSITION dir = ballDir;

    // The cases in order; the first that matches applies. Every rebound leaves from the ball's own cell.
    if (nr < 0) {
        PlayEffect(EFFECT_WALL);
        dir.row = -dir.row;
        if (pastSide) dir.col = -dir.col;
    } else if (pastSide) {
        if (HitBrick(nr, k, kBrickScore) || HitBrick(nr, k - dir.col, kBrickScore))
            dir.row = -dir.row;
        else
            PlayEffect(EFFECT_WALL);
        dir.col = -dir.col;
    } else if (board[nr][k] && board[r][nk]) {
        board[nr][k] = 0;
        board[r][nk] = 0;
        AddScore(2 * kBrickScore);
        dir = POSITION(-dir.row, -dir.col);
    } else if (HitBrick(nr, nk, kBrickScore)) {
        dir = POSITION(-dir.row, -dir.col);
    } else if (HitBrick(nr, k, kBrickScore)) {
        dir.row = -dir.row;
    } else if (HitBrick(r, nk, kBrickScore)) {
        dir.col = -dir.col;
    }
    ballDir = dir;
    // Whatever lies on the cell the ball lands on is taken over by it, without score.
    MoveBall(POSITION(r, k) + dir);

    if (OverGuard(ball)) {
        ballDir.row = -1;
        PlayEffect(EFFECT_WALL);
    } else if (CheckGamePass()) {
        gameState = STATE_CLEARED;
    }
    return true;
}

bool CPinballGame::HitBrick(int row, int col, int points) {
    if (!board[row][col]) return false;
    board[row][col] = 0;
    AddScore(points);
    return true;
}

void CPinballGame::MoveBall(const POSITION& to) {
    board[ball.row][ball.col] = 0;
    ball = to;
    board[ball.row][ball.col] = 1;
}

void CPinballGame::AddScore(int points) {
    score += points;
    m_pGameScene->UpdateScore(score, true);
    PlayEffect(EFFECT_ADD);
}

bool CPinballGame::CheckGamePass() const {
    int top = BandTop();
    for (int r = top; r < top + BAND_ROWS; ++r)
        if (std::any_of(board[r], board[r] + BOARD_COLS, [](uint8_t cell) { return cell != 0; })) return false;
    return true;
}

void CPinballGame::OnLeftBtnPressed() {
    PlayEffect(EFFECT_CHANGE2);
    leftHeld = true;
}

void CPinballGame::OnRightBtnPressed() {
    PlayEffect(EFFECT_CHANGE2);
    rightHeld = true;
}

void CPinballGame::OnFireBtnPressed() {
    PlayEffect(EFFECT_CHANGE2);
    if (gameState == STATE_HELD) gameState = STATE_FLYING;
    if (gameState == STATE_FLYING) fireHeld = true;
}

void CPinballGame::OnFireBtnReleased() {
    if (gameState == STATE_FLYING) fireHeld = false;
}

int CPinballGame::GetBrickState(int row, int col) {
    if (gameState == STATE_LOST && row >= GUARD_ROW - 3) {
        int right = std::max(ball.col, 3);
        if (InBoomWindow(GUARD_ROW - 3, right - 3, row, col))
            return BoomCell(GUARD_ROW - 3, right - 3, row, col, boomOn);
    }
    if (row == GUARD_ROW && col >= guardLeft && col < guardLeft + GUARD_WIDTH) return 1;
    return board[row][col];
}

int CPinballGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
