#include "games/CChooseGame.h"

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/store/SettingsStore.h"

namespace {
// Scene id of each game index.
constexpr int32_t GAME_SCENE[GAME_COUNT] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kStartLives = 4;

// One step of a value that runs round 0..top, as a console's buttons do.
int32_t Cycle(int32_t value, int step, int32_t top) { return (value + step + top + 1) % (top + 1); }
}  // namespace

void CChooseGame::Init() {
    m_bSelector = engine::SettingsStore::getInstance()->getBoolForKey(SettingKey::SELECTOR, false);
    // The selector keeps the last choice for the next round; without it every round offers the same.
    if (!m_bSelector) {
        m_iGameIndex = OFFERED_GAME;
        m_iSpeed = 0;
        m_iLevel = 0;
    }
    m_pGameScene->UpdateLevel(m_iLevel);
    m_pGameScene->UpdateSpeed(m_iSpeed);

    RestartAnimation();

    m_pGameScene->UpdateScore(0, false);
    m_pGameScene->UpdateHighScore(m_iGameIndex, 0);
    if (!engine::AudioEngine::getInstance()->isBackgroundMusicPlaying())
        CGeneralManager::getInstance()->PlayMusic(BGM_START, true);
    m_pGameScene->UpdateSmallBricks();
    // The board keeps the game-over picture until the first frame is drawn.
}

void CChooseGame::Play(float elapsedMs) {
    m_fElapsed += elapsedMs;
    if (!m_bStarted) {
        // The first frame comes at once; its time counts towards the second.
        m_bStarted = true;
    } else if (m_fElapsed < FRAME_MS) {
        return;
    } else {
        m_fElapsed = 0;
    }
    m_pAnimData = CGeneralManager::getInstance()->GetAnimData(m_iGameIndex, m_iAnimFrame);
    m_iAnimFrame = (m_iAnimFrame + 1) % ANIM_FRAMES;
    m_pGameScene->UpdateBricks(-1, -1, -1, -1);
}

int CChooseGame::GetBrickState(int row, int col) {
    if (!m_pAnimData) return 0;
    // A short or missing animation file shows its missing cells dark.
    size_t cell = static_cast<size_t>(row) * BOARD_COLS + static_cast<size_t>(col);
    return cell < m_pAnimData->size() && (*m_pAnimData)[cell] == 1 ? 1 : 0;
}

void CChooseGame::RestartAnimation() {
    m_iAnimFrame = 0;
    m_pAnimData = nullptr;
    m_bStarted = false;
    m_fElapsed = 0;
}

void CChooseGame::ChooseGame(int step) {
    if (!m_bSelector) return;
    m_iGameIndex = Cycle(m_iGameIndex, step, GAME_COUNT - 1);
    m_pGameScene->UpdateHighScore(m_iGameIndex, 0);
    RestartAnimation();
    Play(0);  // the new game's first frame at once
}

void CChooseGame::ChooseSpeed(int step) {
    if (!m_bSelector) return;
    m_iSpeed = Cycle(m_iSpeed, step, TOP_SPEED);
    m_pGameScene->UpdateSpeed(m_iSpeed);
}

void CChooseGame::OnFireBtnPressed() {
    if (!m_bSelector) {
        Play(FRAME_MS);
        return;
    }
    m_iLevel = Cycle(m_iLevel, 1, TOP_LEVEL);
    m_pGameScene->UpdateLevel(m_iLevel);
}

void CChooseGame::OnStart() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    CGeneralManager::getInstance()->PlayEffect(EFFECT_PAUSE);
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setIntegerForKey(SettingKey::GAME, m_iGameIndex);
    store->setIntegerForKey(SettingKey::LIFE, kStartLives);
    if (m_bSelector) {
        store->setIntegerForKey(SettingKey::SPEED, m_iSpeed);
        store->setIntegerForKey(SettingKey::LEVEL, m_iLevel);
    }
    m_pGameScene->RunScene(GAME_SCENE[m_iGameIndex]);
}
