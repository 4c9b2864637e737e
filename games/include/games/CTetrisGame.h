#pragma once

#include <cstdint>

#include "console/CSceneBase.h"
#include "console/SceneShared.h"

// The falling-blocks game. Built with extended = true it also deals the three special pieces:
// the filler and the remover (fire adds or takes a cell below them) and the bomb (clears a band).
class CTetrisGame : public CSceneBase {
public:
    CTetrisGame(CGameScene* pGameScene, bool extended);

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_TETRIS; }
    void OnLeftBtnPressed() override;
    void OnLeftBtnReleased() override;
    void OnRightBtnPressed() override;
    void OnRightBtnReleased() override;
    void OnDownPressed() override;
    void OnDownReleased() override;
    void OnUpBtnPressed() override;
    void OnFireBtnPressed() override;

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_OVER = 2;

    void InitData();
    void FillStartRows();
    void RandNewShape();
    bool BrickMove(float elapsedMs);
    bool CheckBrickPos(int shape, int row, int col) const;
    void DeleteLine(bool afterLock);
    void DeleteSingleLine(int row);
    int getLineSpeedNext(int speed) const;
    int GetShapeCount() const;
    int GetNextAddOrSubRowIdx(int col) const;
    bool UpdateSelfState(float elapsedMs);

    bool IsRowFull(int row) const;
    void LockPiece();
    void ApplySpecialFire();
    void Rotate();

    int32_t lines = 0;
    int32_t speed = 0;
    int32_t level = 0;
    int32_t score = 0;
    uint8_t board[BOARD_ROWS][BOARD_COLS] = {};
    int32_t nextShape = 0;
    int32_t curShape = 0;
    POSITION curPos;
    int32_t gameState = STATE_PLAYING;
    float fallTimer = 0;
    float moveTimer = 0;
    float blinkTimer = 0;
    bool blinkOn = true;
    bool special = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool downHeld = false;
    bool extended;
    bool chosen = false;  // started from the selector: its speed and level, and up turns
};
