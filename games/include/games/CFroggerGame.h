#pragma once

#include <cstdint>
#include <map>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// The road-and-river crossing: a blinking frog jumps from the bottom row to the home row across
// five lanes of sliding obstacles; five frogs home clear the level.
class CFroggerGame : public CSceneBase, protected RoundState {
public:
    // One lane: a ring of 20 cells of which ten, from `offset` on, are shown.
    struct RIVER {
        bool direction = false;  // true: the pattern travels towards column 0
        int32_t offset = 0;      // ring position shown in column 0, within -19..19
        uint8_t pattern[20] = {};
    };

    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_FROGGER; }
    void OnUpBtnPressed() override;
    void OnDownPressed() override;
    void OnLeftBtnPressed() override;
    void OnRightBtnPressed() override;
    void OnFireBtnPressed() override { OnUpBtnPressed(); }

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_EXPLODING = 2;
    static constexpr int32_t STATE_CLEARED = 3;
    static constexpr int32_t HOME_ROW = 7;
    static constexpr int32_t START_ROW = 19;
    static constexpr int32_t FIRST_LANE_ROW = 9;
    static constexpr int32_t LANE_COUNT = 5;

    void InitData();
    bool Blink(float elapsedMs);
    bool StepRivers(float elapsedMs);
    void UpdateRiver(int row);
    void UpdateGameState();
    bool SetBoom(float elapsedMs);
    // An accepted move of the frog to (row, col), with its sound, redraw and collision test.
    void MoveFrog(int row, int col);

    std::map<int32_t, RIVER> rivers;
    uint8_t board[BOARD_ROWS][BOARD_COLS] = {};
    int32_t frogRow = START_ROW;
    int32_t frogCol = 4;
    float blinkTimer = 0;
    float riverTimer = 0;
    int32_t homeCount = 0;
    bool frogVisible = false;
    int32_t gameState = STATE_PLAYING;
    int32_t boomFrame = 0;
    float boomTimer = 0;
    float passTimer = 0;
};
