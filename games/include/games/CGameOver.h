#pragma once

#include <cstdint>

#include "console/CSceneBase.h"

// Shown when a game is lost or reset: saves the high scores, fills the board in a clockwise spiral,
// one cell per frame, asks the host for a full-screen advertisement and hands over to the chooser.
class CGameOver : public CSceneBase {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    void GetCurPos(int& row, int& col) override;
    int GetSceneType() override { return SCENE_GAMEOVER; }
    void OnLeftBtnPressed() override { Skip(); }
    void OnRightBtnPressed() override { Skip(); }
    void OnUpBtnPressed() override { Skip(); }
    void OnDownPressed() override { Skip(); }
    void OnFireBtnPressed() override { Skip(); }
    void OnStart() override { Skip(); }

    void showAds();

protected:
    static constexpr int32_t CELL_COUNT = 200;

    void Skip() { m_iCount = CELL_COUNT; }

    int32_t m_iCol = 0;
    int32_t m_iRow = 0;
    int32_t m_iLeft = -1;
    int32_t m_iTop = 0;
    int32_t m_iRight = 9;
    int32_t m_iBottom = 19;
    int32_t m_iDirection = 0;
    int32_t m_iCount = 0;
};
