#pragma once

class CGameScene;

// Scene ids of the console's registry.
enum SCENE_ID {
    SCENE_GAMEOVER = 0,
    SCENE_CHOOSE = 1,
    SCENE_TANK = 2,
    SCENE_RACING = 3,
    SCENE_SNAKE = 4,
    SCENE_MATCH = 5,
    SCENE_FROGGER = 6,
    SCENE_PINBALL = 7,
    SCENE_TETRIS = 8,
    SCENE_FLAPPYBIRD = 9,
    SCENE_TETRIS_EXTENDED = 10,
};

// Every program on the board. A scene draws nothing itself: it keeps its state and answers the
// console's questions about cells; the console owns it and drives it once per frame.
class CSceneBase {
public:
    explicit CSceneBase(CGameScene* pGameScene) : m_pGameScene(pGameScene) {}
    virtual ~CSceneBase() = default;
    CSceneBase(const CSceneBase&) = delete;
    CSceneBase& operator=(const CSceneBase&) = delete;

    virtual void Init() {}
    virtual void Play(float /*elapsedMs*/) {}
    virtual void GetCurPos(int& row, int& col);
    virtual int GetBrickState(int /*row*/, int /*col*/) { return 0; }
    virtual int GetSmallBrickState(int /*row*/, int /*col*/) { return 0; }
    virtual int GetSceneType();
    virtual void OnLeftBtnPressed() {}
    virtual void OnLeftBtnReleased() {}
    virtual void OnRightBtnPressed() {}
    virtual void OnRightBtnReleased() {}
    virtual void OnUpBtnPressed() {}
    virtual void OnUpBtnReleased() {}
    virtual void OnDownPressed() {}
    virtual void OnDownReleased() {}
    virtual void OnFireBtnPressed() {}
    virtual void OnFireBtnReleased() {}
    virtual void OnStart() {}

protected:
    CGameScene* m_pGameScene;
};
