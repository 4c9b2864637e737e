// Settings in memory only, for as long as the page is open.
#include <map>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/store/SettingsStore.h"

namespace engine {

// Integers and booleans are kept as text too, so one map serves all the types.
struct SettingsStore::Impl {
    std::map<std::string, std::string> rows;
};

namespace {
std::unique_ptr<SettingsStore>& instance() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore* SettingsStore::getInstance() {
    auto& store = instance();
    // Built on first use, so the writable path must be set by then. The path is only passed along;
    // the rows start empty.
    if (!store) store = std::make_unique<SettingsStore>(FileUtils::getInstance()->getWritablePath() + "settings");
    return store.get();
}
// The rows go with the store, and pointers from earlier getInstance calls are no longer valid.
void SettingsStore::destroyInstance() { instance().reset(); }
SettingsStore::SettingsStore(const std::string& path) : m_path(path), m_impl(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() = default;

// The default travels as 0 or 1, so a missing key with a default of true gives 1 and reads as
// true.
bool SettingsStore::getBoolForKey(const char* key, bool d) { return getIntegerForKey(key, d) != 0; }
int SettingsStore::getIntegerForKey(const char* key, int d) {
    auto it = m_impl->rows.find(key);
    // The default covers only a missing key; stoi throws on text that does not start with a
    // number.
    return it == m_impl->rows.end() ? d : std::stoi(it->second);
}
std::string SettingsStore::getStringForKey(const char* key, const std::string& d) {
    auto it = m_impl->rows.find(key);
    return it == m_impl->rows.end() ? d : it->second;
}
void SettingsStore::setBoolForKey(const char* key, bool v) { setIntegerForKey(key, v ? 1 : 0); }
void SettingsStore::setIntegerForKey(const char* key, int v) { m_impl->rows[key] = std::to_string(v); }
void SettingsStore::setStringForKey(const char* key, const std::string& v) { m_impl->rows[key] = v; }

}  // namespace engine
