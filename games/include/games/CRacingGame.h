#pragma once

#include <cstdint>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// The racing game: the road scrolls down between striped edges, the player's car switches between
// three lanes at the bottom, and waves of one or two cars come down from the top.
class CRacingGame : public CSceneBase, protected PhaseState {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_RACING; }
    void OnLeftBtnPressed() override;
    void OnRightBtnPressed() override;
    void OnFireBtnPressed() override;
    void OnFireBtnReleased() override;

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_CRASHED = 2;
    static constexpr int32_t STATE_CLEARED = 3;

    void InitData();
    void InitBrick();
    // One road step; the game's own, not the console's redraw of the same name.
    void UpdateBricks();
    void RandCreateCars();
    int GetWaitInterval() const;

    // Moves the car one lane by `step` (-1 or +1) and redraws the lanes it left and entered.
    void ChangeLane(int step);
    static int MiddleCol(int laneIndex) { return 3 * laneIndex + 2; }

    int32_t lane = 0;
    uint8_t board[BOARD_ROWS][BOARD_COLS] = {};
    int32_t stripePhase = 3;
    int32_t wavesPassed = 0;
    bool firstStep = true;
    int32_t stepTimer = 0;
    bool fireHeld = false;
    int32_t gameState = STATE_PLAYING;
    int32_t waveRows = -1;
    int32_t prevWaveRows = -1;
};
