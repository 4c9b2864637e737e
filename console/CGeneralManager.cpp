#include "console/CGeneralManager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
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

constexpr size_t kMaxHighScoreFile = 1u << 20;
constexpr int kBoardCells = 200;

engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }

// The stored document, or null when it is missing, not JSON, or not of our shape (no "HighScore"
// array, or an element that is neither an integer nor null). Invalid UTF-8 counts as unreadable, so
// what we write back is always valid JSON; iterative parsing keeps a hostile file from exhausting the
// stack.
bool ReadHighScoreDoc(const std::string& path, rapidjson::Document& doc) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty() || text.size() > kMaxHighScoreFile) return false;
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || doc.IsNull() || !doc.IsObject()) return false;
    auto it = doc.FindMember("HighScore");
    if (it == doc.MemberEnd() || !it->value.IsArray()) return false;
    for (const auto& v : it->value.GetArray())
        if (!v.IsNull() && !v.IsInt()) return false;
    return true;
}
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
    rapidjson::Document doc;
    if (!ReadHighScoreDoc(HighScorePath(), doc)) {
        ENGINE_LOG("CGeneralManager::LoadUserData Load 'oDoc' Error.");
        return false;
    }
    // A null slot is reported, but the slots after it are still read: the next save rewrites them all.
    const auto& scores = doc["HighScore"];
    bool complete = true;
    for (rapidjson::SizeType i = 0; i < scores.Size(); ++i) {
        if (scores[i].IsNull()) {
            ENGINE_LOG("CGeneralManager::LoadUserData Load 'oDoc[HighScore][%d]' Error.", static_cast<int>(i));
            complete = false;
            continue;
        }
        m_mapHighScore[static_cast<int32_t>(i)] = scores[i].GetInt();
    }
    return complete;
}

bool CGeneralManager::SaveHighScoreToFile() {
    const std::string path = HighScorePath();
    rapidjson::Document doc;
    if (!ReadHighScoreDoc(path, doc)) {
        doc.SetObject();
        doc.AddMember("HighScore", rapidjson::Value(rapidjson::kArrayType), doc.GetAllocator());
    }
    // Every game's slot is written, null or missing ones included, so that a short or damaged file
    // cannot keep a best score from being saved. Other members and extra slots stay as they were.
    auto& scores = doc["HighScore"];
    while (scores.Size() < GAME_COUNT) scores.PushBack(0, doc.GetAllocator());
    for (rapidjson::SizeType j = 0; j < scores.Size(); ++j) scores[j].SetInt(m_mapHighScore[static_cast<int32_t>(j)]);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    // Whole or not at all: a crash while saving keeps the scores stored before.
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, buffer.GetString(), buffer.GetSize())) {
        ENGINE_LOG("Open File '%s' Failed.", path.c_str());
        return false;
    }
    return true;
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
