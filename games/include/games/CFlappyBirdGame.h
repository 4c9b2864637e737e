#pragma once

#include <cstdint>

#include "console/CSceneBase.h"
#include "games/GameHelpers.h"

// The flapping bird: one lit cell in column 4 that falls faster and faster and rises a row per flap,
// through the gaps of full-height pillars marching in from the right.
class CFlappyBirdGame : public CSceneBase, protected RoundState {
public:
    // One pillar slot; a `topHeight` of 0 marks the slot free.
    struct PILLAR {
        int32_t col = 0;
        int32_t topHeight = 0;
    };

    using CSceneBase::CSceneBase;

    void Init() override;
    void Play(float elapsedMs) override;
    int GetBrickState(int row, int col) override;
    int GetSmallBrickState(int row, int col) override;
    int GetSceneType() override { return SCENE_FLAPPYBIRD; }
    void OnUpBtnPressed() override;
    void OnFireBtnPressed() override { OnUpBtnPressed(); }

protected:
    static constexpr int32_t STATE_FLYING = 0;
    static constexpr int32_t STATE_CRASHED = 2;
    static constexpr int32_t BIRD_COL = 4;
    static constexpr int32_t PILLAR_SLOTS = 3;

    void InitData();
    bool BirdMove(float ms);
    bool PillarMove(float ms);
    void CreatePillar();
    void UpdateGameState();

    // How much the level narrows the gaps: 0 at levels 0-2 up to 3 at levels 9 and 10.
    int GapShrink() const { return level / 3; }
    // Whether `row` is solid in the pillar: above its gap or below it.
    bool IsPillarRow(const PILLAR& pillar, int row) const;
    float StartFallInterval() const { return static_cast<float>(700 - 3 * speed); }

    int32_t birdRow = 9;
    float pillarTimer = 0;
    float birdTimer = 0;
    float fallInterval = 0;
    float deathTimer = 0;
    PILLAR pillars[PILLAR_SLOTS];
    int32_t stepCount = 0;
    int32_t gameState = STATE_FLYING;
    bool scoreArmed = true;
};
