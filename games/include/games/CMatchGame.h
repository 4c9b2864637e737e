#pragma once

#include <cstdint>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// The match game: three target bricks sink towards the player's three; the player turns each of his
// bricks to the figure of the target above it and may fire his row up to meet them sooner.
class CMatchGame : public CSceneBase, protected PhaseState {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_MATCH; }
    void OnLeftBtnPressed() override { ChangeType(DIR_LEFT, true); }
    void OnLeftBtnReleased() override { ChangeType(DIR_LEFT, false); }
    void OnRightBtnPressed() override { ChangeType(DIR_RIGHT, true); }
    void OnRightBtnReleased() override { ChangeType(DIR_RIGHT, false); }
    void OnUpBtnPressed() override { ChangeType(DIR_UP, true); }
    void OnUpBtnReleased() override { ChangeType(DIR_UP, false); }
    void OnDownPressed() override { ChangeType(DIR_DOWN, true); }
    void OnDownReleased() override { ChangeType(DIR_DOWN, false); }
    void OnFireBtnPressed() override { fired = true; }

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_EXPLODING = 2;
    static constexpr int32_t STATE_CLEARED = 3;
    static constexpr int32_t BRICKS = 3;
    static constexpr int32_t TYPE_COUNT = 4;
    static constexpr int32_t MY_START_ROW = 18;
    // Brick i covers columns 3i and 3i + 1 and explodes over 3i to 3i + 3. Neighbouring explosions
    // share one column, where both patterns agree, so every brick and explosion fits on the board.
    static constexpr int32_t BRICK_PITCH = 3;

    // The four figures, [type][row][column], row 0 the brick's upper row.
    static constexpr uint8_t BRICK_TYPE_STATE[TYPE_COUNT][2][2] = {
        {{0, 0}, {1, 0}},
        {{1, 0}, {1, 0}},
        {{1, 0}, {1, 1}},
        {{1, 1}, {1, 1}},
    };
    // The player's brick that each direction button turns; -1 for none.
    static constexpr int32_t BRICK_OF_DIRECTION[4] = {2, -1, 0, 1};

    void InitData();
    bool DestBricksMove(float ms);
    bool MyBricksMove(float ms);
    void ChangeType(DIRECTION dir, bool pressed);
    void UpdateMyBricks(DIRECTION dir);
    void UpdateGameState();

    static int BrickLeft(int brick) { return BRICK_PITCH * brick; }
    // The figure's cell of a row of bricks with upper row `top`; dark outside the bricks' columns.
    static int BrickRowCell(const int32_t (&types)[BRICKS], int top, int row, int col);

    int32_t matchCount = 0;
    int32_t destTypes[BRICKS] = {};
    int32_t myTypes[BRICKS] = {};
    int32_t mismatched[BRICKS] = {-1, -1, -1};
    int32_t destRow = 0;
    int32_t myRow = MY_START_ROW;
    float destTimer = 0;
    float myTimer = 0;
    int32_t gameState = STATE_PLAYING;
    bool fired = false;
};
