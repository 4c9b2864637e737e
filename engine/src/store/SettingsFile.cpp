#include "store/SettingsFile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Iterative: a hostile file nested deep costs heap, not stack. Text values are kept byte for byte, as
// the SQLite store keeps them, so the encoding is not checked.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;
constexpr char kRows[] = "settings";

using Type = StoredSetting::Type;

// A row whose value is not of its type reads as missing, as a mistyped row of the SQLite store does.
bool readRow(const rapidjson::Value& row, std::map<std::string, StoredSetting>& rows) {
    if (!row.IsObject()) return false;
    auto key = row.FindMember("key");
    auto type = row.FindMember("type");
    auto value = row.FindMember("value");
    if (key == row.MemberEnd() || type == row.MemberEnd() || value == row.MemberEnd()) return false;
    if (!key->value.IsString() || !type->value.IsString()) return false;
    auto named = StoredSetting::typeNamed({type->value.GetString(), type->value.GetStringLength()});
    StoredSetting stored;
    if (named == Type::Flag && value->value.IsBool())
        stored = {Type::Flag, value->value.GetBool() ? 1 : 0, {}};
    else if (named == Type::Integer && value->value.IsInt64())
        stored = {Type::Integer, value->value.GetInt64(), {}};
    else if (named == Type::Text && value->value.IsString())
        stored = {Type::Text, 0, std::string(value->value.GetString(), value->value.GetStringLength())};
    else
        return false;
    // The first of duplicate keys counts, as in every other document the program reads.
    rows.emplace(std::string(key->value.GetString(), key->value.GetStringLength()), std::move(stored));
    return true;
}

// Empty when the whole file was read into `text`, else why not; `damaged` tells a bad file from one out of reach.
std::string readWhole(const std::string& path, std::string& text, bool& damaged) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return ec.message();
    if (size > SettingsFile::kMaxFileBytes) {
        damaged = true;
        return formatString("larger than %zu bytes", SettingsFile::kMaxFileBytes);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot be read";
    return {};
}

}  // namespace

SettingsFile::SettingsFile(std::string path, std::function<void()> afterWrite)
    : m_path(std::move(path)), m_afterWrite(std::move(afterWrite)) {
    load();
}

void SettingsFile::load() {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(m_path, ec);
    if (!fs::exists(status)) return;  // a first run
    std::string problem;
    bool damaged = false;
    std::string text;
    if (fs::is_symlink(status)) {
        problem = "a symbolic link";  // replacing it would lose what it points to; writing through, worse
    } else if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
    } else {
        problem = readWhole(m_path, text, damaged);
        if (problem.empty() && !parse(text, m_rows)) {
            problem = "not a settings file";
            damaged = true;
        }
    }
    if (problem.empty()) return;

    m_rows.clear();
    std::string aside = damaged ? FileUtils::getInstance()->moveAside(m_path) : std::string();
    if (!aside.empty()) {
        ENGINE_LOG("Settings file %s is unusable (%s); moved it to %s and starting over", m_path.c_str(),
                   problem.c_str(), aside.c_str());
        return;
    }
    ENGINE_LOG("Settings file %s is unusable (%s); settings are not kept this run", m_path.c_str(), problem.c_str());
    m_inMemory = true;
}

bool SettingsFile::parse(const std::string& text, std::map<std::string, StoredSetting>& rows) {
    rapidjson::Document doc;
    if (doc.Parse<kParseFlags>(text.data(), text.size()).HasParseError() || !doc.IsObject()) return false;
    const rapidjson::Value& top = doc;  // const iterators: clang's C++20 finds the others' == ambiguous
    auto list = top.FindMember(kRows);
    if (list == top.MemberEnd() || !list->value.IsArray()) return false;
    for (const rapidjson::Value& row : list->value.GetArray()) readRow(row, rows);
    return true;
}

std::string SettingsFile::format(const std::map<std::string, StoredSetting>& rows) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key(kRows);
    out.StartArray();
    for (const auto& [key, stored] : rows) {
        out.StartObject();
        out.Key("key");
        out.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        out.Key("type");
        out.String(StoredSetting::nameOf(stored.type));
        out.Key("value");
        if (stored.type == Type::Flag)
            out.Bool(stored.number != 0);
        else if (stored.type == Type::Integer)
            out.Int64(stored.number);
        else
            out.String(stored.text.data(), static_cast<rapidjson::SizeType>(stored.text.size()));
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

const StoredSetting* SettingsFile::find(const char* key) const {
    if (!key) return nullptr;
    auto it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : &it->second;
}

bool SettingsFile::getBoolForKey(const char* key, bool defaultValue) const {
    const StoredSetting* stored = find(key);
    return stored ? stored->asFlag(defaultValue) : defaultValue;
}

int SettingsFile::getIntegerForKey(const char* key, int defaultValue) const {
    const StoredSetting* stored = find(key);
    return stored ? stored->asInteger(defaultValue) : defaultValue;
}

std::string SettingsFile::getStringForKey(const char* key, const std::string& defaultValue) const {
    const StoredSetting* stored = find(key);
    return stored ? stored->asText() : defaultValue;
}

void SettingsFile::setBoolForKey(const char* key, bool value) { set(key, {Type::Flag, value ? 1 : 0, {}}); }
void SettingsFile::setIntegerForKey(const char* key, int value) { set(key, {Type::Integer, value, {}}); }
void SettingsFile::setStringForKey(const char* key, const std::string& value) { set(key, {Type::Text, 0, value}); }

void SettingsFile::set(const char* key, StoredSetting value) {
    if (!key) return;
    std::map<std::string, StoredSetting> changed = m_rows;
    changed.insert_or_assign(key, std::move(value));
    if (m_inMemory || m_held) {
        m_changedWhileHeld = m_held;
        m_rows = std::move(changed);
        return;
    }
    // Kept in memory only once the file holds it, so what is read is what a restart finds.
    if (write(changed, key)) m_rows = std::move(changed);
}

bool SettingsFile::write(const std::map<std::string, StoredSetting>& rows, const char* what) {
    const std::string text = format(rows);
    if (text.size() > kMaxFileBytes) {
        ENGINE_LOG("Cannot save setting %s: the settings would pass %zu bytes", what, kMaxFileBytes);
        return false;
    }
    if (!FileUtils::getInstance()->writeStringAtomically(m_path, text)) {
        ENGINE_LOG("Cannot save setting %s: %s is not writable", what, m_path.c_str());
        return false;
    }
    if (m_afterWrite) m_afterWrite();
    return true;
}

void SettingsFile::hold() { m_held = true; }

void SettingsFile::release() {
    m_held = false;
    if (!m_changedWhileHeld || m_inMemory) return;
    m_changedWhileHeld = false;
    write(m_rows, "changes");
}

}  // namespace engine
