#include "games/CFlappyBirdGame.h"

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/SceneShared.h"
#include "games/GameHelpers.h"

namespace {
constexpr float kFreezeMs = 2000;
constexpr int kStartRow = 9;
constexpr int kStepsPerPillar = 5;
constexpr int kPillarScore = 10;
}  // namespace

void CFlappyBirdGame::Init() {
    StartGameFromSettings(m_pGameScene, *this);
    InitData();
    // Show the fresh board now, not the last scene's until the bird's first fall.
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

void CFlappyBirdGame::InitData() {
    birdRow = kStartRow;
    for (PILLAR& pillar : pillars) pillar = PILLAR{};
    gameState = STATE_FLYING;
    pillarTimer = 0;
    deathTimer = 0;
    birdTimer = 0;
    fallInterval = StartFallInterval();
    stepCount = 0;
    scoreArmed = true;
}

void CFlappyBirdGame::Play(float elapsedMs) {
    if (gameState == STATE_FLYING) {
        bool fell = BirdMove(elapsedMs);
        bool stepped = PillarMove(elapsedMs);
        if (!fell && !stepped) return;
        UpdateGameState();
    } else {
        // The board keeps showing the crash while the freeze lasts.
        if (!TimerDue(deathTimer, elapsedMs, kFreezeMs) || !TakeLife(m_pGameScene, *this)) return;
        InitData();
    }
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

bool CFlappyBirdGame::BirdMove(float ms) {
    // Each fall step waits half as long as the one before, until the next flap.
    float half = fallInterval / 2;
    if (!TimerDue(birdTimer, ms, half)) return false;
    fallInterval = half;
    if (birdRow < BOARD_ROWS - 1)
        ++birdRow;
    else
        gameState = STATE_CRASHED;  // on the floor already
    return true;
}

bool CFlappyBirdGame::PillarMove(float ms) {
    if (!TimerDue(pillarTimer, ms, static_cast<float>(500 - 20 * speed))) return false;
    for (PILLAR& pillar : pillars) {
        if (pillar.topHeight <= 0) continue;
        if (--pillar.col < 0) pillar.topHeight = 0;
    }
    // Freeing comes first, so two slots in use at most.
    if (++stepCount >= kStepsPerPillar) {
        stepCount = 0;
        CreatePillar();
    }
    scoreArmed = true;
    return true;
}

void CFlappyBirdGame::CreatePillar() {
    for (PILLAR& pillar : pillars) {
        if (pillar.topHeight > 0) continue;
        pillar.col = BOARD_COLS - 1;
        pillar.topHeight = Random(1, GapShrink() + 12, 1);
        return;
    }
}

bool CFlappyBirdGame::IsPillarRow(const PILLAR& pillar, int row) const {
    // The gap below the upper part is 8 - shrink rows high; the lower part keeps at least one row.
    int lowerTop = BOARD_ROWS - (GapShrink() + 12 - pillar.topHeight);
    return row < pillar.topHeight || row >= lowerTop;
}

void CFlappyBirdGame::UpdateGameState() {
    for (const PILLAR& pillar : pillars) {
        if (pillar.topHeight <= 0 || (pillar.col != BIRD_COL + 1 && pillar.col != BIRD_COL)) continue;
        // A pillar right in front of the bird already counts.
        if (IsPillarRow(pillar, birdRow)) {
            gameState = STATE_CRASHED;
        } else if (scoreArmed && pillar.col == BIRD_COL) {
            scoreArmed = false;
            score += kPillarScore;
            m_pGameScene->UpdateScore(score, true);
        }
    }
}

void CFlappyBirdGame::OnUpBtnPressed() {
    if (gameState != STATE_FLYING) return;
    fallInterval = StartFallInterval();
    CGeneralManager::getInstance()->PlayEffect(EFFECT_CHANGE2);
    m_pGameScene->UpdateBrick(birdRow, BIRD_COL, false, false);
    if (--birdRow < 0) {
        birdRow = 0;
        gameState = STATE_CRASHED;  // into the ceiling
    }
    m_pGameScene->UpdateBrick(birdRow, BIRD_COL, false, true);
    UpdateGameState();
}

int CFlappyBirdGame::GetBrickState(int row, int col) {
    if (row == birdRow && col == BIRD_COL) return 1;
    for (const PILLAR& pillar : pillars)
        if (pillar.topHeight > 0 && pillar.col == col && IsPillarRow(pillar, row)) return 1;
    return 0;
}

int CFlappyBirdGame::GetSmallBrickState(int row, int col) { return LivesPreviewState(lives, row, col); }
