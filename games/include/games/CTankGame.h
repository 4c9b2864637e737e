#pragma once

#include <cstdint>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"
#include "console/SceneShared.h"

// The tank battle: the player's tank fights 30 enemies a level, at most four at once, entering at
// the corners; then it drives to the bottom centre and faces a boss that slides along the top and
// falls after speed + 15 hits on its tip. Movement and the level flow are in CTankGame.cpp, the
// shots and hits in CTankGameShots.cpp.
class CTankGame : public CSceneBase, protected PhaseState {
public:
    struct TANK_DATA {
        POSITION m_pos;  // centre of the 3 x 3 box; the boss: its tip
        int32_t m_iDirection = DIR_UP;
        int32_t m_iCurStep = 0;  // the boss: hits taken
        int32_t m_iMaxStep = 0;  // the boss: hits it takes
        bool m_bChangeDir = false;
        int32_t m_iSide = 0;
        float m_fFireTime = 0;
        float m_fFireInterval = 0;
        bool m_bDead = true;
    };

    struct BULLET_DATA {
        int32_t m_iSide = 0;
        POSITION m_pos;
        float m_fMoveTime = 0;
        int32_t m_iDirection = DIR_UP;
        bool m_bActive = false;
    };

    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_TANK; }
    void OnLeftBtnPressed() override { PressDirection(DIR_LEFT); }
    void OnLeftBtnReleased() override { dirHeld[DIR_LEFT] = false; }
    void OnRightBtnPressed() override { PressDirection(DIR_RIGHT); }
    void OnRightBtnReleased() override { dirHeld[DIR_RIGHT] = false; }
    void OnUpBtnPressed() override { PressDirection(DIR_UP); }
    void OnUpBtnReleased() override { dirHeld[DIR_UP] = false; }
    void OnDownPressed() override { PressDirection(DIR_DOWN); }
    void OnDownReleased() override { dirHeld[DIR_DOWN] = false; }
    void OnFireBtnPressed() override;
    void OnFireBtnReleased() override { fireHeld = false; }

protected:
    static constexpr int32_t STATE_PLAYING = 0;
    static constexpr int32_t STATE_DRIVING = 1;
    static constexpr int32_t STATE_EXPLODING = 2;
    static constexpr int32_t STATE_CLEARED = 3;
    static constexpr int32_t ENEMY_SLOTS = 4;
    static constexpr int32_t BULLET_SLOTS = 20;
    static constexpr int32_t TANKS_PER_LEVEL = 30;
    // Tank indexes beside the enemy slots 0 to 3.
    static constexpr int32_t SELF_TANK = -1;
    static constexpr int32_t BOSS_TANK = -2;
    static constexpr int32_t SIDE_SELF = 1;
    static constexpr int32_t SIDE_ENEMY = 2;

    // Level flow and movement.
    void InitData();
    bool CheckAllTankDead() const;
    bool CreateTank(float elapsedMs);
    bool GetCornerPos(int slot);
    bool CheckPos(int index, POSITION centre) const;
    bool GetNextPos(int index, POSITION& out);
    bool GetNextPos(POSITION from, int direction, POSITION& out, bool isTank);
    bool TankMove(float elapsedMs);
    void UpdateTankPos(int index);
    bool SelfTankMove(float elapsedMs);
    bool WaitToMoveBottomCenter(float elapsedMs, bool& done);
    bool DrawTank(POSITION centre, int direction, POSITION cell) const;
    void StartBossFight();
    void PressDirection(int direction);
    void UpdateTankBox(POSITION centre);
    TANK_DATA& Tank(int index);

    // The board's picture, composed once for each redraw instead of for each cell asked.
    void ComposeBoard();
    void ComposeTank(POSITION centre, int direction);
    void ComposeBoom();
    void SetBoardCell(int row, int col, uint8_t state);

    // Shots and hits.
    bool TankFire(float elapsedMs);
    void CreateBullet(int index);
    bool BulletMove(float elapsedMs);
    int GetBulletFireTankIndex(POSITION cell, int side) const;
    void BulletShoot();
    float DrawEnemyFireInterval() const;
    float DrawBossFireInterval() const;

    TANK_DATA tanks[ENEMY_SLOTS];
    BULLET_DATA bullets[BULLET_SLOTS];
    TANK_DATA selfTank;
    bool dirHeld[4] = {};
    float tankMoveTimer = 0;
    float createTimer = 0;
    float selfMoveTimer = 0;
    float stateTimer = 0;
    bool cornerUsed[4] = {};
    int32_t gameState = STATE_PLAYING;
    bool fireHeld = false;
    int32_t tankCount = 0;
    TANK_DATA bossTank;
    bool bossPhase = false;
    uint8_t board[BOARD_ROWS][BOARD_COLS] = {};
};
