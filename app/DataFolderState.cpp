#include "app/DataFolderState.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "console/CGeneralManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/IconFile.h"

namespace {
using Row = engine::SettingsStore::Row;

void CaptureSettings(RecordingState& state) {
    size_t total = 0;
    for (Row& row : engine::SettingsStore::getInstance()->rows()) {
        const size_t bytes = row.key.size() + (row.type == Row::Type::Text ? row.text.size() : 8);
        if (row.key.size() > kMaxStateWordBytes || total + bytes > kMaxStateSettingsBytes) {
            ENGINE_LOG("Record: the setting %.64s is left out of the recording (its settings keep %zu bytes at most)",
                       row.key.c_str(), kMaxStateSettingsBytes);
            continue;
        }
        total += bytes;
        state.settings.push_back(std::move(row));
    }
}

void CaptureHighScores(RecordingState& state) {
    const std::string path = CGeneralManager::getInstance()->HighScorePath();
    std::optional<std::vector<unsigned char>> bytes =
        engine::FileUtils::getInstance()->getDataFromFile(path, kMaxStateHighScoreBytes);
    if (bytes && !bytes->empty()) state.files.push_back({"HighScore.json", std::vector<char>(bytes->begin(), bytes->end())});
}

// The icon file names the kept document gives its games, each once, in the document's order.
std::vector<std::string> DocumentIcons() {
    std::vector<std::string> names;
    auto document = engine::JsonDocument::parse(StageManager::getListGame());
    if (!document) return names;
    std::set<std::string> seen;
    std::vector<engine::JsonValue> games = document->root().member("moreGame").elements();
    if (games.size() > promo::kMaxPromotedGames) games.resize(promo::kMaxPromotedGames);
    for (const engine::JsonValue& game : games) {
        const std::string name = GameAds("", "", game.getString("icon"), "").getNameIcon();
        if (!IconFile::pathFor(name).empty() && seen.insert(name).second) names.push_back(name);
    }
    return names;
}

void CaptureIcons(RecordingState& state) {
    size_t count = 0, total = 0;
    for (const std::string& name : DocumentIcons()) {
        const std::string path = IconFile::pathFor(name);
        if (!IconFile::exists(path)) continue;
        auto bytes = engine::FileUtils::getInstance()->getDataFromFile(path, kMaxStateIconBytes + 1);
        if (!bytes) continue;
        if (bytes->size() > kMaxStateIconBytes || count + 1 > kMaxStateIcons || total + bytes->size() > kMaxStateIconsBytes) {
            ENGINE_LOG("Record: the icon %s is left out of the recording (%zu icons, %zu bytes each and %zu in all at most)",
                       name.c_str(), kMaxStateIcons, kMaxStateIconBytes, kMaxStateIconsBytes);
            continue;
        }
        ++count;
        total += bytes->size();
        state.files.push_back({"icons/" + name, std::vector<char>(bytes->begin(), bytes->end())});
    }
}
}  // namespace

RecordingState CaptureDataFolder() {
    RecordingState state;
    CaptureSettings(state);
    CaptureHighScores(state);
    CaptureIcons(state);
    return state;
}

RecordingState CaptureRun(const std::string& selector) {
    RecordingState state;
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"config-url", Context::configUrl},
                                      {"backup-url", Context::backupUrl}, {"selector", selector}}) {
        if (value.empty()) continue;
        if (value.size() > kMaxStateWordBytes)
            ENGINE_LOG("Record: the %s is left out of the recording (%zu bytes at most)", name.c_str(), kMaxStateWordBytes);
        else
            state.options.emplace_back(name, value);
    }
    RecordingState folder = CaptureDataFolder();
    state.settings = std::move(folder.settings);
    state.files = std::move(folder.files);
    return state;
}

bool ApplyToDataFolder(const RecordingState& state, std::string& error) {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    engine::SettingsStore::beginBatch();
    for (const Row& row : state.settings) {
        if (row.type == Row::Type::Flag) store->setBoolForKey(row.key.c_str(), row.number != 0);
        if (row.type == Row::Type::Integer) store->setIntegerForKey(row.key.c_str(), row.number);
        if (row.type == Row::Type::Text) store->setStringForKey(row.key.c_str(), row.text);
    }
    engine::SettingsStore::endBatch();
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const RecordingState::File& f : state.files) {
        const std::filesystem::path path = files->getWritablePath() + f.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!files->writeFileAtomically(path.string(), f.bytes.data(), f.bytes.size())) {
            error = "cannot write the recording's " + f.path + " into " + files->getWritablePath() + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    return true;
}
