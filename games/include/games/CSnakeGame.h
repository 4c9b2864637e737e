#pragma once

#include <cstdint>
#include <map>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// The snake: it crawls one cell per step, turns with the direction buttons, runs fast while fire is
// held and grows by one cell on each apple. A crash into the edge or the body explodes and costs a
// life; a snake that fills the whole board wins the level.
class CSnakeGame : public CSceneBase, protected PhaseState {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_SNAKE; }
    void OnLeftBtnPressed() override { ChangeDirection(DIR_LEFT); }
    void OnRightBtnPressed() override { ChangeDirection(DIR_RIGHT); }
    void OnUpBtnPressed() override { ChangeDirection(DIR_UP); }
    void OnDownPressed() override { ChangeDirection(DIR_DOWN); }
    void OnFireBtnPressed() override;
    void OnFireBtnReleased() override;

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_EXPLODING = 2;
    static constexpr int32_t STATE_CLEARED = 3;

    void InitData();
    // False when the snake leaves no free cell for the apple.
    bool RandApplePos();
    void SnakeMove();
    bool CheckGameOver(POSITION next);
    void ChangeDirection(int direction);
    float StepInterval() const;

    std::map<int32_t, POSITION> body;  // 0 is the head
    DIRECTION heading = DIR_RIGHT;
    POSITION applePos;
    float moveTimer = 0;
    bool blinkOn = false;
    float blinkTimer = 0;
    int32_t gameState = STATE_PLAYING;
    bool fireHeld = false;
};
