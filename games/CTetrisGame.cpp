#include "games/CTetrisGame.h"

#include <algorithm>
#include <iterator>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/store/SettingsStore.h"
#include "games/GameHelpers.h"
#include "games/TetrisShapes.h"

namespace {
constexpr float kSideStepMs = 100;
constexpr float kFastFallMs = 30;
constexpr float kBlinkMs = 70;
constexpr int kMaxSpeed = 9;  // the top the game climbs to by itself; the selector may start above it

float FallInterval(int speed) { return 500.0f - 40.0f * static_cast<float>(speed); }
}  // namespace

CTetrisGame::CTetrisGame(CGameScene* pGameScene, bool extendedShapes)
    : CSceneBase(pGameScene), extended(extendedShapes) {}

void CTetrisGame::Init() {
    lines = 0;
    // Without the selector the game always starts at speed and level 0; with it, at the choice.
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    chosen = store->getBoolForKey(SettingKey::SELECTOR, false);
    speed = chosen ? std::clamp(store->getIntegerForKey(SettingKey::SPEED, 0), 0, TOP_CHOSEN_SPEED) : 0;
    level = chosen ? std::clamp(store->getIntegerForKey(SettingKey::LEVEL, 0), 0, TOP_CHOSEN_LEVEL) : 0;
    score = 0;
    m_pGameScene->UpdateScore(score, false);
    m_pGameScene->UpdateLevel(level);
    InitData();
}

void CTetrisGame::FillStartRows() {
    // The level's rows at the bottom hold scattered cells, never a whole row, as a handheld deals them.
    for (int r = BOARD_ROWS - level; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) board[r][c] = static_cast<uint8_t>(Random(0, 2, 1));
        if (IsRowFull(r)) board[r][Random(0, BOARD_COLS, 1)] = 0;
    }
}

void CTetrisGame::InitData() {
    std::fill(&board[0][0], &board[0][0] + BOARD_ROWS * BOARD_COLS, uint8_t{0});
    FillStartRows();
    nextShape = Random(0, GetShapeCount(), 1);
    RandNewShape();
    gameState = STATE_PLAYING;
    fallTimer = moveTimer = blinkTimer = 0;
    leftHeld = rightHeld = downHeld = false;
    blinkOn = true;
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CTetrisGame::RandNewShape() {
    int shape = nextShape;
    nextShape = Random(0, GetShapeCount(), 1);
    m_pGameScene->UpdateSmallBricks();
    int col = 3 + SHAPE_OFFSET[shape];
    if (!CheckBrickPos(shape, 0, col)) {
        // No room at the top: the game is over; the last piece stays where it locked.
        gameState = STATE_OVER;
    } else {
        curShape = shape;
        curPos = POSITION(0, col);
    }
    special = curShape >= BASIC_SHAPE_COUNT;
}

void CTetrisGame::Play(float elapsedMs) {
    if (gameState == STATE_PLAYING) {
        bool blinked = UpdateSelfState(elapsedMs);
        bool moved = BrickMove(elapsedMs);
        if (!blinked && !moved) return;
    }
    if (gameState == STATE_OVER) {
        m_pGameScene->RunScene(SCENE_GAMEOVER);
        return;
    }
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

bool CTetrisGame::UpdateSelfState(float elapsedMs) {
    if (!special) return false;
    if (!TimerDue(blinkTimer, elapsedMs, kBlinkMs)) return false;
    blinkOn = !blinkOn;
    return true;
}

bool CTetrisGame::BrickMove(float elapsedMs) {
    int row = curPos.row;
    int col = curPos.col;

    if (TimerDue(moveTimer, elapsedMs, kSideStepMs)) {
        if (leftHeld)
            col = std::max(col - 1, 0);
        else if (rightHeld)
            col = std::min(col + 1, BOARD_COLS - SHAPE_WIDTH[curShape]);
    }

    if (TimerDue(fallTimer, elapsedMs, downHeld ? kFastFallMs : FallInterval(speed))) ++row;

    if (row == curPos.row && col == curPos.col) return false;
    if (CheckBrickPos(curShape, row, col)) {
        curPos = POSITION(row, col);
        return true;
    }
    // A piece that cannot leave the top row ends the game, even if only its sideways step was in the way.
    if (curPos.row == 0 && row == 1) {
        gameState = STATE_OVER;
        return true;
    }
    col = curPos.col;
    if (CheckBrickPos(curShape, row, col)) {
        curPos = POSITION(row, col);
        return true;
    }
    LockPiece();
    return true;
}

void CTetrisGame::LockPiece() {
    if (curShape == SHAPE_BOMB) {
        int endRow = std::min(curPos.row + SHAPE_HEIGHT[SHAPE_BOMB] + 2 + speed / 4, BOARD_ROWS);
        int endCol = std::min(curPos.col + SHAPE_WIDTH[SHAPE_BOMB], BOARD_COLS);
        for (int r = curPos.row; r < endRow; ++r) {
            for (int k = curPos.col; k < endCol; ++k) {
                board[r][k] = 0;
                m_pGameScene->UpdateBrick(r, k, false, false);
            }
        }
        CGeneralManager::getInstance()->PlayEffect(EFFECT_BOOM);
    } else if (curShape < BASIC_SHAPE_COUNT) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (SHAPE_STATE[curShape][i][j]) board[curPos.row + i][curPos.col + j] = 1;
    }
    // The filler and the remover leave nothing behind.
    downHeld = false;  // the next piece falls at its own pace until down is pressed again
    DeleteLine(true);
    RandNewShape();
}

bool CTetrisGame::CheckBrickPos(int shape, int row, int col) const {
    if (row > BOARD_ROWS - SHAPE_HEIGHT[shape]) return false;
    // Deliberately 20, not 10: columns are kept in range by the callers, and a turn at the right wall
    // is first tested on the cells that lie on the board, then again once pushed back left.
    if (col > 20 - SHAPE_WIDTH[shape]) return false;
    for (int i = 0; i < 4; ++i) {
        int r = row + i;
        if (r < 0 || r >= BOARD_ROWS) continue;
        for (int j = 0; j < 4; ++j) {
            int c = col + j;
            if (c < 0 || c >= BOARD_COLS) continue;
            if (board[r][c] && SHAPE_STATE[shape][i][j]) return false;
        }
    }
    return true;
}

bool CTetrisGame::IsRowFull(int row) const {
    if (row < 0 || row >= BOARD_ROWS) return false;
    return std::all_of(board[row], board[row] + BOARD_COLS, [](uint8_t cell) { return cell != 0; });
}

void CTetrisGame::DeleteLine(bool afterLock) {
    int n = 0;
    if (afterLock) {
        // Removing a row only moves the rows above it, so the scan simply goes on downwards.
        for (int r = curPos.row; r < curPos.row + SHAPE_HEIGHT[curShape]; ++r) {
            if (IsRowFull(r)) {
                DeleteSingleLine(r);
                ++n;
            }
        }
    } else {
        int r = GetNextAddOrSubRowIdx(curPos.col);
        if (IsRowFull(r)) {
            DeleteSingleLine(r);
            n = 1;
        }
    }
    if (n == 0) return;

    score += 10 * n * n;
    lines += n;
    if (speed < kMaxSpeed && lines > getLineSpeedNext(speed)) {
        ++speed;
        m_pGameScene->UpdateSpeed(speed);
    }
    m_pGameScene->UpdateScore(score, false);
    CGeneralManager::getInstance()->PlayEffect(EFFECT_DELETE);
}

void CTetrisGame::DeleteSingleLine(int row) {
    for (int i = row; i >= 1; --i) std::copy(board[i - 1], board[i - 1] + BOARD_COLS, board[i]);
    std::fill(board[0], board[0] + BOARD_COLS, uint8_t{0});
}

int CTetrisGame::getLineSpeedNext(int fromSpeed) const { return LINE_SPEED[fromSpeed]; }

int CTetrisGame::GetShapeCount() const { return extended ? SHAPE_COUNT : BASIC_SHAPE_COUNT; }

int CTetrisGame::GetNextAddOrSubRowIdx(int col) const {
    for (int r = 0; r < BOARD_ROWS; ++r)
        if (board[r][col]) return r;
    return BOARD_ROWS;
}

void CTetrisGame::OnFireBtnPressed() {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    if (curShape == SHAPE_FILLER || curShape == SHAPE_REMOVER)
        ApplySpecialFire();
    else
        Rotate();
}

void CTetrisGame::ApplySpecialFire() {
    bool filler = curShape == SHAPE_FILLER;
    int col = curPos.col;
    // The filler fills the empty cell on top of the column's stack; the remover takes its top cell.
    int target = GetNextAddOrSubRowIdx(col) - (filler ? 1 : 0);
    if (target < curPos.row + SHAPE_HEIGHT[curShape] || target >= BOARD_ROWS) return;
    board[target][col] = filler ? 1 : 0;
    m_pGameScene->UpdateBrick(target, col, false, filler);
    if (filler) DeleteLine(false);
}

void CTetrisGame::Rotate() {
    int first = SHAPE_GROUP[std::size(SHAPE_GROUP) - 1];
    int end = GetShapeCount();
    for (size_t i = 1; i < std::size(SHAPE_GROUP); ++i) {
        if (curShape < SHAPE_GROUP[i]) {
            first = SHAPE_GROUP[i - 1];
            end = SHAPE_GROUP[i];
            break;
        }
    }
    int next = curShape + 1;
    if (next >= end) next = first;
    if (!CheckBrickPos(next, curPos.row, curPos.col)) return;
    // Off the right wall: pushed back left, where it must fit as well.
    const int col = std::min(curPos.col, BOARD_COLS - SHAPE_WIDTH[next]);
    if (col != curPos.col && !CheckBrickPos(next, curPos.row, col)) return;

    curShape = next;
    curPos.col = col;
    m_pGameScene->UpdateBricks(curPos.row, curPos.col, curPos.row + 4, curPos.col + 4);
}

int CTetrisGame::GetBrickState(int row, int col) {
    int i = row - curPos.row;
    int j = col - curPos.col;
    if (i >= 0 && i < 4 && j >= 0 && j < 4) {
        if (board[row][col]) return 1;
        if (special && !blinkOn) return 0;
        return SHAPE_STATE[curShape][i][j];
    }
    return board[row][col];
}

int CTetrisGame::GetSmallBrickState(int row, int col) { return SHAPE_STATE[nextShape][row][col]; }

void CTetrisGame::OnLeftBtnPressed() {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    moveTimer = kSideStepMs;  // the first step comes in the next frame
    leftHeld = true;
}

void CTetrisGame::OnLeftBtnReleased() { leftHeld = false; }

void CTetrisGame::OnRightBtnPressed() {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    moveTimer = kSideStepMs;
    rightHeld = true;
}

void CTetrisGame::OnRightBtnReleased() { rightHeld = false; }

void CTetrisGame::OnDownPressed() {
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    downHeld = true;  // the fall timer keeps what it has gathered
}

void CTetrisGame::OnDownReleased() { downHeld = false; }

void CTetrisGame::OnUpBtnPressed() {
    // With the selector up turns the piece, as fire does; without it up does nothing, as it always has.
    if (chosen) OnFireBtnPressed();
}
