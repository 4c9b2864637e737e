#include "games/CChooseGame.h"

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace {
// Scene id of each game index.
constexpr int32_t GAME_SCENE[GAME_COUNT] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kStartLives = 4;

// One step of a value that runs round 0..top, as a console's buttons do.
int32_t Cycle(int32_t value, int step, int32_t top) { return (value + step + top + 1) % (top + 1); }

// Each game keeps its own starting speed and level: "SELECTOR.SPEED.1" is the first game's.
std::string PerGameKey(const char* key, int32_t gameIndex) { return std::string(key) + "." + std::to_string(gameIndex + 1); }

// A remembered choice, held within 0..top; a value out of range (an old or edited store) says so once.
int32_t RememberedChoice(const std::string& key, int32_t top, int32_t fallback = 0) {
    const int value = engine::SettingsStore::getInstance()->getIntegerForKey(key.c_str(), fallback);
    if (value >= 0 && value <= top) return value;
    const int32_t held = value < 0 ? 0 : top;
    ENGINE_LOG("Selector: remembered %s %d is out of range 0..%d; using %d", key.c_str(), value, top, held);
    return held;
}
}  // namespace

void CChooseGame::Init() {
    m_bSelector = engine::SettingsStore::getInstance()->getBoolForKey(SettingKey::SELECTOR, false);
    // The selector offers the last choice, kept across starts; without it every round offers the same.
    if (m_bSelector) {
        m_iGameIndex = RememberedChoice(SettingKey::CHOSEN_GAME, GAME_COUNT - 1, OFFERED_GAME);
        LoadChoice();
    } else {
        m_iGameIndex = OFFERED_GAME;
        m_iSpeed = 0;
        m_iLevel = 0;
    }
    m_pGameScene->UpdateLevel(m_iLevel);
    m_pGameScene->UpdateSpeed(m_iSpeed);

    RestartAnimation();

    ShowChoice();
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

void CChooseGame::LoadChoice() {
    m_iSpeed = RememberedChoice(PerGameKey(SettingKey::CHOSEN_SPEED, m_iGameIndex), TOP_SPEED);
    m_iLevel = RememberedChoice(PerGameKey(SettingKey::CHOSEN_LEVEL, m_iGameIndex), TOP_LEVEL);
}

void CChooseGame::ShowChoice() {
    // The selector names its game by number on the score read-out, 1 to 9 in the order left and right go.
    m_pGameScene->UpdateScore(m_bSelector ? m_iGameIndex + 1 : 0, false);
    m_pGameScene->UpdateHighScore(m_iGameIndex, 0);
}

void CChooseGame::ChooseGame(int step) {
    if (!m_bSelector) return;
    m_iGameIndex = Cycle(m_iGameIndex, step, GAME_COUNT - 1);
    engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::CHOSEN_GAME, m_iGameIndex);
    LoadChoice();
    m_pGameScene->UpdateSpeed(m_iSpeed);
    m_pGameScene->UpdateLevel(m_iLevel);
    ShowChoice();
    RestartAnimation();
    Play(0);  // the new game's first frame at once
}

void CChooseGame::ChooseSpeed(int step) {
    if (!m_bSelector) return;
    m_iSpeed = Cycle(m_iSpeed, step, TOP_SPEED);
    engine::SettingsStore::getInstance()->setIntegerForKey(PerGameKey(SettingKey::CHOSEN_SPEED, m_iGameIndex).c_str(), m_iSpeed);
    m_pGameScene->UpdateSpeed(m_iSpeed);
}

void CChooseGame::OnFireBtnPressed() {
    if (!m_bSelector) {
        Play(FRAME_MS);
        return;
    }
    m_iLevel = Cycle(m_iLevel, 1, TOP_LEVEL);
    engine::SettingsStore::getInstance()->setIntegerForKey(PerGameKey(SettingKey::CHOSEN_LEVEL, m_iGameIndex).c_str(), m_iLevel);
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
