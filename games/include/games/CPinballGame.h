#pragma once

#include <algorithm>
#include <cstdint>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// Ball and paddle: a mirror-symmetric band of bricks hangs over a four-cell paddle on the bottom row;
// the ball flies diagonally and knocks out every brick it strikes.
class CPinballGame : public CSceneBase, protected PhaseState {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_PINBALL; }
    void OnLeftBtnPressed() override;
    void OnLeftBtnReleased() override { leftHeld = false; }
    void OnRightBtnPressed() override;
    void OnRightBtnReleased() override { rightHeld = false; }
    void OnFireBtnPressed() override;
    void OnFireBtnReleased() override;

protected:
    static constexpr int32_t STATE_FLYING = 0;
    static constexpr int32_t STATE_HELD = 1;
    static constexpr int32_t STATE_LOST = 2;
    static constexpr int32_t STATE_CLEARED = 3;
    static constexpr int32_t GUARD_ROW = 19;
    static constexpr int32_t GUARD_WIDTH = 4;
    static constexpr int32_t BAND_ROWS = 5;
    static constexpr int32_t TOP_LEVEL = 10;

    void InitData();
    bool BallMove(float elapsedMs);
    bool GuardMove(float elapsedMs);
    void AddScore(int points);
    bool CheckGamePass() const;

    // A level outside 0..10 from the settings gets the band of the nearest level. The band so stays
    // clear of the rows over the paddle, where a brick could throw a ball the paddle has just carried
    // sideways off the board.
    int BandTop() const { return std::clamp(level, 0, TOP_LEVEL) / 2 + 2; }
    bool OverGuard(const POSITION& cell) const {
        return cell.row == GUARD_ROW - 1 && cell.col >= guardLeft && cell.col < guardLeft + GUARD_WIDTH;
    }
    // Knocks out a brick for `points` if the cell is lit; true when it was.
    bool HitBrick(int row, int col, int points);
    void MoveBall(const POSITION& to);

    uint8_t board[BOARD_ROWS][BOARD_COLS] = {};
    POSITION ball;
    POSITION ballDir;
    int32_t guardLeft = 3;
    int32_t gameState = STATE_HELD;
    float stepTimer = 0;
    float guardTimer = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    bool fireHeld = false;
};
