// HighScore.json as found on disk: loading never crashes, and a save that reports success leaves a
// file that loads back into exactly the scores in memory (no best score is lost by a bad old file).
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "console/CGeneralManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/json/JsonReader.h"
#include "fuzz/FuzzSupport.h"

namespace {
CGeneralManager* Manager() {
    static CGeneralManager* manager = [] {
        fuzz::silenceLog();
        fuzz::scratchDir();
        return CGeneralManager::getInstance();
    }();
    return manager;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGeneralManager* manager = Manager();
    // A damaged input is kept aside by the save; the copies must not run out over a long run.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDir()))
        if (entry.path().filename().string().find(".broken-") != std::string::npos) std::filesystem::remove(entry.path());
    fuzz::writeFile(manager->HighScorePath(), data, size);
    manager->LoadHighScore();
    manager->SetHighScore(size % GAME_COUNT, static_cast<int>(size) + 1);
    int before[GAME_COUNT];
    for (int i = 0; i < GAME_COUNT; ++i) before[i] = manager->GetHighScore(i);
    if (!manager->SaveHighScoreToFile()) std::abort();  // the folder is writable: a save must land
    // Read back with the other JSON reader, so a fault shared by load and save cannot hide itself.
    auto doc = engine::JsonDocument::parse(engine::FileUtils::getInstance()->getStringFromFile(manager->HighScorePath()));
    if (!doc) std::abort();
    std::vector<engine::JsonValue> slots = doc->root().member("HighScore").elements();
    if (slots.size() < GAME_COUNT) std::abort();
    for (int i = 0; i < GAME_COUNT; ++i)
        if (!slots[i].isNumber() || slots[i].asInt() != before[i]) std::abort();
    if (!manager->LoadHighScore()) std::abort();
    return 0;
}
