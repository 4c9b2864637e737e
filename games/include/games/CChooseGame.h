#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"

// The attract screen between games: plays the chosen game's four-frame animation, one frame a
// second, shows its best score and starts it on start. By default it always offers the same game;
// with the selector setting on it is a console's game selector: left and right choose among the
// nine games, up and down the starting speed, fire the starting level, all remembered per game.
class CChooseGame : public CSceneBase {
public:
    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_CHOOSE; }
    // The preview stays dark; without the selector the direction buttons do nothing (the console
    // clicks for them) and the offered game never changes.
    void OnLeftBtnPressed() override { ChooseGame(-1); }
    void OnRightBtnPressed() override { ChooseGame(1); }
    void OnUpBtnPressed() override { ChooseSpeed(1); }
    void OnDownPressed() override { ChooseSpeed(-1); }
    void OnFireBtnPressed() override;
    void OnStart() override;

protected:
    static constexpr int32_t OFFERED_GAME = 6;  // the block-stacking game
    static constexpr float FRAME_MS = 1000;
    static constexpr int32_t TOP_SPEED = TOP_CHOSEN_SPEED;
    static constexpr int32_t TOP_LEVEL = TOP_CHOSEN_LEVEL;

    void LoadChoice();  // the chosen game's remembered speed and level
    void ShowChoice();  // its number and best score on the read-outs
    void ChooseGame(int step);
    void ChooseSpeed(int step);
    void RestartAnimation();

    bool m_bSelector = false;  // read from the settings at each Init

    std::vector<int32_t>* m_pAnimData = nullptr;
    int32_t m_iGameIndex = OFFERED_GAME;
    int32_t m_iAnimFrame = 0;
    bool m_bStarted = false;
    int32_t m_iSpeed = 0;
    int32_t m_iLevel = 0;
    float m_fElapsed = 0;
};
