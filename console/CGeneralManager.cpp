#include "console/CGeneralManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "console/HighScoreFile.h"
#include "engine/assets/FileLock.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

const char* BGM_START = "Sounds/bgm.mp3";
const char* EFFECT_ADD = "Sounds/add.mp3";
const char* EFFECT_BOOM = "Sounds/boom.mp3";
const char* EFFECT_CHANGE = "Sounds/change.mp3";
const char* EFFECT_CHANGE2 = "Sounds/change2.mp3";
const char* EFFECT_DELETE = "Sounds/delete.mp3";
const char* EFFECT_NEXT = "Sounds/next.mp3";
const char* EFFECT_PAUSE = "Sounds/pause.mp3";
const char* EFFECT_SOUNDOFF = "Sounds/sndoff.mp3";
const char* EFFECT_SOUNDON = "Sounds/sndon.mp3";
const char* EFFECT_WALL = "Sounds/wall.mp3";

namespace {
CGeneralManager* _dataManager = nullptr;

constexpr int kBoardCells = 200;
// Another copy of the program holds the lock only while it reads and writes the file. Once the player
// is leaving, the wait is short, and a quit ends a wait under way: a save that cannot get the lock then
// keeps its scores in the settings for the next start, so leaving never waits on another copy.
constexpr std::chrono::milliseconds kHighScoreLockWait{2000};
constexpr std::chrono::milliseconds kHighScoreLockWaitOnQuit{500};

engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }
}  // namespace

CGeneralManager* CGeneralManager::getInstance() {
    if (!_dataManager) {
        _dataManager = new CGeneralManager();
        _dataManager->Init();
    }
    return _dataManager;
}

bool CGeneralManager::hasInstance() { return _dataManager != nullptr; }

void CGeneralManager::destroyInstance() {
    delete _dataManager;
    _dataManager = nullptr;
}

void CGeneralManager::Init() {
    LoadGameAnim();
    LoadHighScore();
    LoadSound();
    m_bSoundOn = store()->getBoolForKey(SettingKey::SOUND, true);
    store()->setIntegerForKey(SettingKey::GAME, 0);
    store()->setIntegerForKey(SettingKey::SPEED, 0);
    store()->setIntegerForKey(SettingKey::LEVEL, 0);
}

void CGeneralManager::LoadSound() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(BGM_START);
    for (const char* effect : {EFFECT_ADD, EFFECT_BOOM, EFFECT_CHANGE, EFFECT_CHANGE2, EFFECT_DELETE, EFFECT_NEXT,
                               EFFECT_PAUSE, EFFECT_SOUNDOFF, EFFECT_SOUNDON, EFFECT_WALL})
        audio->preloadEffect(effect);
}

void CGeneralManager::PlayMusic(const char* file, bool loop) {
    if (m_bSoundOn) engine::AudioEngine::getInstance()->playBackgroundMusic(file, loop);
}

void CGeneralManager::PlayEffect(const char* file) {
    if (m_bSoundOn) engine::AudioEngine::getInstance()->playEffect(file, 1.0f, 0.0f, 1.0f);
}

void CGeneralManager::SetSoundState(bool on) {
    m_bSoundOn = on;
    store()->setBoolForKey(SettingKey::SOUND, on);
}

int CGeneralManager::GetHighScore(int index) { return m_mapHighScore[index]; }

void CGeneralManager::SetHighScore(int index, int score) {
    int& stored = m_mapHighScore[index];
    if (score > stored) stored = score;
}

std::string CGeneralManager::HighScorePath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + "./HighScore.json";
}

bool CGeneralManager::LoadHighScore() {
    const HighScoreFile file = HighScoreFile::read(HighScorePath());
    // Whatever can still be read is kept, from a damaged file too; the next save rewrites every slot.
    const auto& slots = file.slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].kind == HighScoreFile::Slot::Value) m_mapHighScore[static_cast<int32_t>(i)] = slots[i].value;
    MergeUnsavedHighScores(store()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, ""));
    if (!file.shaped()) {
        ENGINE_LOG("CGeneralManager::LoadUserData Load 'oDoc' Error.");
        return false;
    }
    bool complete = true;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].kind == HighScoreFile::Slot::Value) continue;
        ENGINE_LOG("CGeneralManager::LoadUserData Load 'oDoc[HighScore][%d]' Error.", static_cast<int>(i));
        complete = false;
    }
    return complete;
}

void CGeneralManager::MergeUnsavedHighScores(const std::string& text) {
    const HighScoreFile unsaved = HighScoreFile::parse(text);
    const auto& slots = unsaved.slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].kind == HighScoreFile::Slot::Value) SetHighScore(static_cast<int32_t>(i), slots[i].value);
}

bool CGeneralManager::SaveHighScoreToFile() {
    const std::string unsaved = store()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, "");
    MergeUnsavedHighScores(unsaved);
    const std::string failure = WriteHighScoreFile();
    if (failure.empty()) {
        // Cleared only when no other copy of the program kept its own there meanwhile.
        if (!unsaved.empty() && store()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, "") == unsaved)
            store()->setStringForKey(SettingKey::UNSAVED_HIGHSCORE, "");
        return true;
    }
    // Never dropped in silence: kept in the settings, which the next start reads, when they can hold them.
    std::vector<int32_t> scores(GAME_COUNT);
    for (int i = 0; i < GAME_COUNT; ++i) scores[static_cast<size_t>(i)] = m_mapHighScore[i];
    const std::string text = HighScoreFile::composeAlone(scores);
    store()->setStringForKey(SettingKey::UNSAVED_HIGHSCORE, text);
    const std::string settings = store()->path();
    struct stat st {};
    const bool kept = ::stat(settings.c_str(), &st) == 0 &&
                      store()->getStringForKey(SettingKey::UNSAVED_HIGHSCORE, "") == text;
    ENGINE_LOG("High scores not saved: %s; %s %s", failure.c_str(),
               kept ? "kept until a save succeeds in" : "nor can they be kept in", settings.c_str());
    return false;
}

std::string CGeneralManager::WriteHighScoreFile() {
    const std::string path = HighScorePath();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Read and written under one lock, so that two copies of the program cannot interleave their saves.
    engine::FileLock::Failure failure{};
    const bool leaving = engine::Platform::quitRequested();
    auto lock = engine::FileLock::acquire(path + ".lock", leaving ? kHighScoreLockWaitOnQuit : kHighScoreLockWait, failure,
                                          leaving ? std::function<bool()>() : engine::Platform::quitRequested);
    if (!lock) {
        if (failure == engine::FileLock::Failure::Busy) return path + ".lock is held by another process";
        return "cannot open the lock file " + path + ".lock: " + std::strerror(errno);
    }
    const HighScoreFile file = HighScoreFile::read(path);
    // A save never lowers a best that another copy stored meanwhile. Every game's slot is written,
    // and extra slots stay.
    const auto& slots = file.slots();
    std::vector<int32_t> scores(std::max<size_t>(GAME_COUNT, slots.size()));
    for (size_t j = 0; j < scores.size(); ++j) {
        const auto index = static_cast<int32_t>(j);
        if (j < slots.size() && slots[j].kind == HighScoreFile::Slot::Value) SetHighScore(index, slots[j].value);
        scores[j] = m_mapHighScore[index];
    }
    // Other members survive only where the new file still reads back whole.
    std::string text = file.compose(scores);
    const bool tooLarge = text.size() > HighScoreFile::kMaxBytes;
    if (tooLarge) text = HighScoreFile::composeAlone(scores);
    // Nothing the file held is lost: where the rewrite would drop anything, the file is kept aside first.
    if (file.exists() && (!file.sound() || tooLarge)) {
        const char* why = tooLarge ? "is too large to rewrite whole" : "is damaged";
        const std::string copy = files->copyAside(path);
        if (copy.empty()) return path + " " + why + " and no copy of it can be kept";
        ENGINE_LOG("%s %s; kept it as %s", path.c_str(), why, copy.c_str());
    }
    // Whole or not at all: a crash while saving keeps the scores stored before.
    if (!files->writeStringAtomically(path, text)) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
}

void CGeneralManager::LoadGameAnim() {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    for (int i = 0; i < GAME_COUNT; ++i) {
        for (int j = 0; j < ANIM_FRAMES; ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "Anims/%c1_%d.txt", 'a' + i, j + 1);
            std::string text = fu->getStringFromFile(fu->fullPathForFilename(name));
            std::vector<int32_t>& frame = m_mapAnimData[i * ANIM_FRAMES + j];
            frame.clear();
            for (char c : text) {
                if (c == '0')
                    frame.push_back(1);
                else if (c == '-')
                    frame.push_back(0);
            }
            // A missing or short frame shows its missing cells dark rather than reading past the end.
            if (frame.size() != kBoardCells) {
                ENGINE_LOG("Animation %s: %d cells instead of %d", name, static_cast<int>(frame.size()), kBoardCells);
                frame.resize(kBoardCells, 0);
            }
        }
    }
}

std::vector<int32_t>* CGeneralManager::GetAnimData(int gameIndex, int frameIndex) {
    return &m_mapAnimData[gameIndex * ANIM_FRAMES + frameIndex];
}
