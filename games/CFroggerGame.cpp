#include "games/CFroggerGame.h"

#include <algorithm>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "games/GameHelpers.h"

namespace {
constexpr float kBlinkMs = 60;
constexpr float kBoomMs = 60;
constexpr float kPassMs = 1000;
constexpr int kBoomFrames = 10;
constexpr int kFrogsPerLevel = 5;
constexpr int kHomeScore = 30;
constexpr int kRingSize = 20;

// The lanes' rings from the top lane down; 1 is an obstacle.
constexpr uint8_t RIVER_PATTERNS[5][kRingSize] = {
    {0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0},
    {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0},
    {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0},
};

int LaneRow(int index) { return 9 + 2 * index; }

float RiverInterval(int speed) { return static_cast<float>(700 - 30 * speed); }
}  // namespace

void CFroggerGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);

    for (int k = 0; k < LANE_COUNT; ++k) {
        RIVER& river = rivers[LaneRow(k)];
        river.direction = k % 2 == 0;
        std::copy(RIVER_PATTERNS[k], RIVER_PATTERNS[k] + kRingSize, river.pattern);
    }
    homeCount = 0;
    InitData();
}

void CFroggerGame::InitData() {
    frogRow = START_ROW;
    frogCol = 4;
    blinkTimer = 0;
    frogVisible = false;
    boomFrame = 0;
    boomTimer = 0;
    riverTimer = 0;
    passTimer = 0;
    gameState = STATE_PLAYING;

    for (int row = START_ROW - 1; row > HOME_ROW; --row) {
        if (row % 2 == 1) {
            RIVER& river = rivers[row];
            river.offset = 0;
            std::copy(river.pattern, river.pattern + BOARD_COLS, board[row]);
        } else {
            std::fill(board[row], board[row] + BOARD_COLS, uint8_t{1});
        }
    }
    // Clearing the rows above the lanes also takes the home markers away.
    for (int row = HOME_ROW; row >= 0; --row) std::fill(board[row], board[row] + BOARD_COLS, uint8_t{0});
    std::fill(board[START_ROW], board[START_ROW] + BOARD_COLS, uint8_t{0});
}

void CFroggerGame::Play(float elapsedMs) {
    if (gameState == STATE_CLEARED) {
        if (!TimerDue(passTimer, elapsedMs, kPassMs)) return;
        homeCount = 0;
        AdvanceSpeedLevel(m_pGameScene, *this);
        InitData();
        m_pGameScene->UpdateBricks(-1, -1, -1, -1);
        return;
    }

    if (gameState == STATE_PLAYING) {
        bool blinked = Blink(elapsedMs);
        bool stepped = StepRivers(elapsedMs);
        if (!blinked && !stepped) return;
        UpdateGameState();
    }

    if (gameState == STATE_EXPLODING) {
        if (!SetBoom(elapsedMs)) return;
        if (boomFrame >= kBoomFrames) {
            if (!TakeLife(m_pGameScene, *this)) return;
            InitData();
            m_pGameScene->UpdateSmallBricks();
        }
    }

    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

bool CFroggerGame::Blink(float elapsedMs) {
    if (!TimerDue(blinkTimer, elapsedMs, kBlinkMs)) return false;
    frogVisible = !frogVisible;
    return true;
}

bool CFroggerGame::StepRivers(float elapsedMs) {
    if (!TimerDue(riverTimer, elapsedMs, RiverInterval(speed))) return false;

    int n = static_cast<int>(RandomDraw() % 3) + 2;
    bool marked[LANE_COUNT] = {};
    for (int count = 0; count < n;) {
        int k = Random(0, LANE_COUNT, 1);
        if (!marked[k]) {
            marked[k] = true;
            ++count;
        }
    }
    for (int k = 0; k < LANE_COUNT; ++k)
        if (marked[k]) UpdateRiver(LaneRow(k));
    return true;
}

void CFroggerGame::UpdateRiver(int row) {
    RIVER& river = rivers[row];
    if (river.direction) {
        if (++river.offset > kRingSize - 1) river.offset = 0;
    } else {
        if (--river.offset < 1 - kRingSize) river.offset = 0;
    }
    for (int i = 0; i < BOARD_COLS; ++i) {
        int pos = ((river.offset + i) % kRingSize + kRingSize) % kRingSize;
        board[row][i] = river.pattern[pos];
    }
}

void CFroggerGame::UpdateGameState() {
    // The frog is not carried along: a cell that slides onto it is as deadly as one it jumps onto.
    if (!board[frogRow][frogCol]) return;
    gameState = STATE_EXPLODING;
    CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
}

bool CFroggerGame::SetBoom(float elapsedMs) {
    if (!TimerDue(boomTimer, elapsedMs, kBoomMs)) return false;
    int top = frogRow - 3;
    int left = std::min(frogCol, BOARD_COLS - 4);
    bool shown = boomFrame % 2 == 0;
    for (int row = top; row <= frogRow; ++row)
        for (int col = left; col < left + 4; ++col)
            board[row][col] = static_cast<uint8_t>(BoomCell(top, left, row, col, shown));
    ++boomFrame;
    return true;
}

void CFroggerGame::MoveFrog(int row, int col) {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    m_pGameScene->UpdateBrick(frogRow, frogCol, false, false);
    frogRow = row;
    frogCol = col;
    m_pGameScene->UpdateBrick(frogRow, frogCol, false, true);
    UpdateGameState();
}

void CFroggerGame::OnLeftBtnPressed() {
    if (gameState == STATE_PLAYING && frogCol != 0) MoveFrog(frogRow, frogCol - 1);
}

void CFroggerGame::OnRightBtnPressed() {
    if (gameState == STATE_PLAYING && frogCol != BOARD_COLS - 1) MoveFrog(frogRow, frogCol + 1);
}

void CFroggerGame::OnDownPressed() {
    if (gameState == STATE_PLAYING && frogRow <= START_ROW - 1) MoveFrog(frogRow + 2, frogCol);
}

void CFroggerGame::OnUpBtnPressed() {
    if (gameState != STATE_PLAYING || frogRow <= HOME_ROW) return;
    MoveFrog(frogRow - 2, frogCol);
    if (frogRow != HOME_ROW || gameState != STATE_PLAYING) return;

    // Home: the frog leaves a marker that a later frog must not land on.
    board[HOME_ROW][frogCol] = 1;
    score += kHomeScore;
    m_pGameScene->UpdateScore(score, true);
    if (++homeCount >= kFrogsPerLevel) {
        gameState = STATE_CLEARED;
        return;
    }
    frogRow = START_ROW;
    frogCol = 6;
    blinkTimer = 0;
    frogVisible = true;
}

int CFroggerGame::GetBrickState(int row, int col) {
    if (gameState == STATE_PLAYING && row == frogRow && col == frogCol) return frogVisible ? 1 : 0;
    return board[row][col];
}

int CFroggerGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
