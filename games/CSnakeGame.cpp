#include "games/CSnakeGame.h"

#include <algorithm>
#include <iterator>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "games/GameHelpers.h"

namespace {
constexpr float kFastStepMs = 50;
constexpr float kBlinkMs = 200;
constexpr PhaseTiming kBoom{50, 16};
constexpr PhaseTiming kBonus{200, 10};
constexpr int kAppleScore = 10;
constexpr int kBonusScore = 10;
// The explosion window's top-left cell keeps the whole window on the board.
constexpr int kBoomLastTop = BOARD_ROWS - 4;
constexpr int kBoomLastLeft = BOARD_COLS - 4;

int CellNumber(const POSITION& p) { return p.row * BOARD_COLS + p.col; }
}  // namespace

void CSnakeGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    InitData();
    // Show the fresh snake now, not the last scene's board until the apple's first blink.
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CSnakeGame::InitData() {
    heading = DIR_RIGHT;
    body.clear();
    body[0] = POSITION(9, 6);
    body[1] = POSITION(9, 5);
    body[2] = POSITION(9, 4);
    moveTimer = 0;
    blinkTimer = 0;
    blinkOn = false;
    gameState = STATE_PLAYING;
    boomFrame = 0;
    boomOn = true;
    fireHeld = false;
    bonusCount = 0;
    RandApplePos();
}

bool CSnakeGame::RandApplePos() {
    ClearInvalidNums();
    for (const auto& cell : body) AddInvalidNum(CellNumber(cell.second));
    bool placed = HasAdmissibleNum(0, BOARD_ROWS * BOARD_COLS, 1);
    if (placed) {
        int v = Random(0, BOARD_ROWS * BOARD_COLS, 1);
        applePos = POSITION(v / BOARD_COLS, v % BOARD_COLS);
    }
    // The exclusions are this draw's alone; no later draw of any game may see them.
    ClearInvalidNums();
    return placed;
}

float CSnakeGame::StepInterval() const {
    return fireHeld ? kFastStepMs : 500.0f - 30.0f * static_cast<float>(speed);
}

void CSnakeGame::Play(float elapsedMs) {
    auto restart = [this] { InitData(); };
    bool changed = false;
    if (gameState == STATE_EXPLODING) {
        changed = PlayExplosion(m_pGameScene, moveTimer, elapsedMs, kBoom, *this, restart);
    } else if (gameState == STATE_CLEARED) {
        changed = PlayBonus(m_pGameScene, moveTimer, elapsedMs, kBonus, kBonusScore, *this, restart);
    } else {
        if (TimerDue(moveTimer, elapsedMs, StepInterval())) {
            SnakeMove();
            changed = true;
        }
        // A crash in this very step leaves the apple lit: it blinks only while the snake plays.
        if (gameState == STATE_PLAYING && TimerDue(blinkTimer, elapsedMs, kBlinkMs)) {
            blinkOn = !blinkOn;
            changed = true;
        }
    }
    if (changed) m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CSnakeGame::SnakeMove() {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_WALL);
    int32_t n = static_cast<int32_t>(body.size());
    POSITION tail = body[n - 1];
    POSITION next = body[0] + DIRECTION_STEP[heading];
    if (CheckGameOver(next)) {
        blinkOn = true;
        CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
        return;
    }
    for (int32_t i = n - 2; i >= 0; --i) body[i + 1] = body[i];
    body[0] = next;
    if (!(next == applePos)) return;

    score += kAppleScore;
    m_pGameScene->UpdateScore(score, true);
    body[n] = tail;
    m_pGameScene->UpdateBrick(applePos.row, applePos.col, false, false);
    if (!RandApplePos()) {
        // The snake fills the board: nowhere left for an apple, so the level is won. The apple's
        // cell is the head's now and shows lit with the rest.
        gameState = STATE_CLEARED;
        blinkOn = true;
    }
}

bool CSnakeGame::CheckGameOver(POSITION next) {
    bool offBoard = next.col < 0 || next.col >= BOARD_COLS || next.row < 0 || next.row >= BOARD_ROWS;
    // The tail's cell counts too, although the tail would leave it in this very step.
    bool onBody = std::any_of(std::next(body.begin()), body.end(),
                              [&](const auto& cell) { return cell.second == next; });
    if (!offBoard && !onBody) return false;
    gameState = STATE_EXPLODING;
    return true;
}

void CSnakeGame::ChangeDirection(int direction) {
    if (heading == OPPSITE_DIRECTION[direction] || direction == heading || gameState != STATE_PLAYING) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    heading = static_cast<DIRECTION>(direction);
    SnakeMove();
    moveTimer = 0;
    // The turn's step shows in this frame, not at the next step or blink.
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CSnakeGame::OnFireBtnPressed() {
    if (gameState != STATE_PLAYING) return;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    fireHeld = true;
}

void CSnakeGame::OnFireBtnReleased() {
    if (gameState == STATE_PLAYING) fireHeld = false;
}

int CSnakeGame::GetBrickState(int row, int col) {
    POSITION cell(row, col);
    if (gameState == STATE_EXPLODING) {
        const POSITION& head = body[0];
        int top = std::min(head.row, kBoomLastTop);
        int left = std::min(head.col, kBoomLastLeft);
        if (InBoomWindow(top, left, row, col)) return BoomCell(top, left, row, col, boomOn);
    }
    if (cell == applePos) return blinkOn ? 1 : 0;
    for (const auto& part : body)
        if (part.second == cell) return 1;
    return 0;
}

int CSnakeGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
