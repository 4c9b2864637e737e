#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/SceneShared.h"
#include "engine/base/Platform.h"
#include "engine/input/KeyCode.h"
#include "engine/nodes/Scene.h"

namespace engine {
class LayerColor;
class Scene;
class Sprite;
class Ref;
class Touch;
}  // namespace engine
class CSceneBase;
class MoreGamesOpener;

// Control ids of the console.
enum BTN_INDEX {
    BTN_UP = 0,
    BTN_RIGHT = 1,
    BTN_DOWN = 2,
    BTN_LEFT = 3,
    BTN_FIRE = 4,
    BTN_START = 5,
    BTN_SOUND = 6,
    BTN_RESET = 7,
    BTN_MORE = 9,
};

// The console: board, preview, read-outs and controls; owns the game scenes and drives the active one.
class CGameScene : public engine::LayerColor {
public:
    // Registers the scenes the console drives; the layer that owns them hands it in.
    using GameRegistrar = void (*)(CGameScene& console);
    // The panel behind More is optional (null: the button does nothing) and must outlive the console.
    static engine::Scene* CreateScene(GameRegistrar registerGames, MoreGamesOpener* moreGames);
    static CGameScene* create(GameRegistrar registerGames, MoreGamesOpener* moreGames);

    // Drawing, for the game scenes.
    void UpdateBrick(int row, int col, bool isSmall, bool lit);
    void UpdateBricks(int firstRow, int firstCol, int endRow, int endCol);
    void UpdateSmallBricks();
    void ResetBricks();
    void ResetSmallBricks();

    // Read-outs.
    void UpdateScore(int score, bool playSound);
    void UpdateHighScore(int gameIndex, int score);
    void UpdateLevel(int level);
    void UpdateSpeed(int speed);

    void RunScene(int id);

    // Controls.
    void OnButtonEvent(engine::Ref* sender, int touchEvent, int id);
    void OnButtonPressed(int id);
    void OnButtonReleased(int id);
    void OnButtonClick(engine::Ref* sender, int id);

    int GetCurSceneID() const { return m_iCurSceneID; }
    bool IsPaused() const { return m_bPause; }
    CSceneBase* GetScene(int id) const;
    // Takes ownership; replaces (and deletes) a scene registered earlier under the same id.
    void RegisterScene(int id, CSceneBase* scene);

    // Read back from the drawn sprites, for dumps and tests.
    bool IsCellShownLit(int row, int col) const;
    bool IsPreviewCellShownLit(int row, int col) const;
    // The board's rows (the preview's) as dumps print them: '#' lit, '.' dark, a line each.
    std::string ShownBoard() const;
    std::string ShownPreview() const;
    // Centre of an on-screen control in design points (scripts press controls there); false if none.
    bool GetControlCentre(int id, engine::Vec2& centre) const;
    std::string ReadOut(const char* which) const;  // "score", "hiscore", "speed", "level": the digits shown
    bool IsSoundIconOn() const;
    bool IsLegendShown() const;
    // The key legend's lines, those of controls the player lacks left out (offers: the platform's say).
    static std::vector<const char*> LegendLines(bool (*offers)(engine::PlayerControl));
    // The nine-game selector between games (a setting, kept across starts).
    bool IsSelectorOn() const;
    void SetSelector(bool on);

protected:
    CGameScene(GameRegistrar registerGames, MoreGamesOpener* moreGames)
        : m_registerGames(registerGames), m_pMoreGames(moreGames) {}
    ~CGameScene() override;
    bool initConsole();

private:
    void InitData();
    void InitUI();
    void InitBrick();
    void InitCotroller();
    void CreateKeyListener();
    void OnKey(engine::KeyCode key, bool down);
    void OnFocusChanged(bool focused);
    void PauseRunningGame();  // as start/pause does, when a game runs
    // Hold controls as the keys, the gamepad and the on-screen buttons share them.
    void HoldPressed(int id, int holder);
    void HoldReleased(int id, int holder, bool cancelled);
    void DeliverDeferredReleases();
    void AfterFrame();
    void ShowLegend(bool shown);
    void CreateGameObj();
    void OnFrame(float dt);
    void SetPaused(bool paused);
    void ShowDigits(engine::Sprite* const* digits, int count, int value);
    void UpdateTwoDigits(engine::Sprite* const* digits, int value);

    engine::Sprite* m_pBrick[BOARD_ROWS][BOARD_COLS] = {};
    engine::Size m_sizeVisible;
    std::map<int32_t, CSceneBase*> m_mapSceneObj;
    int32_t m_iCurSceneID = 0;
    uint8_t m_bBrickState[BOARD_ROWS][BOARD_COLS] = {};
    engine::Sprite* m_pSmallBrick[PREVIEW_SIZE][PREVIEW_SIZE] = {};
    engine::Sprite* m_pSpeed[2] = {};
    engine::Sprite* m_pLevel[2] = {};
    engine::Sprite* m_pScore[6] = {};
    engine::Sprite* m_pHighScore[6] = {};
    engine::Sprite* m_pPauseIcon = nullptr;
    engine::Sprite* m_pSoundIcon = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    bool m_bPause = false;
    std::map<int, engine::Node*> m_controls;  // on-screen controls by id, for their centres
    // Who holds each hold control (key codes, the on-screen button): the scene hears the first press
    // and the last release.
    std::set<int> m_holders[BTN_FIRE + 1];
    // A press no frame has seen yet; its release waits for that frame, so a short tap still acts.
    bool m_bPressUnplayed[BTN_FIRE + 1] = {};
    bool m_bReleaseDeferred[BTN_FIRE + 1] = {};
    engine::LayerColor* m_pLegend = nullptr;  // the key legend over the board
    GameRegistrar m_registerGames = nullptr;
    MoreGamesOpener* m_pMoreGames = nullptr;
};
