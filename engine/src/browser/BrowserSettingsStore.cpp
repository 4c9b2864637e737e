// The settings store of the browser build, in place of the SQLite one (native/SettingsStore.cpp): the
// rows live in a file on the page's IndexedDB-backed data folder.
#include <emscripten.h>

#include "engine/assets/FileUtils.h"
#include "engine/store/SettingsStore.h"
#include "store/SettingsFile.h"

// The page copies the data folder into IndexedDB (web/page.js); a write is kept only once that is done.
EM_JS(void, brickbox_persist_data_folder, (), {
    if (Module.persist) Module.persist();
});

namespace engine {

namespace {

// Holds null until getInstance() first runs and again after destroyInstance(), so the batch
// methods test it before use.
std::unique_ptr<SettingsStore>& instance() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Counts open batches apart from the store, so the count carries on when the store is destroyed or
// not yet made.
int& batchDepth() {
    static int depth = 0;
    return depth;
}

}  // namespace

struct SettingsStore::Impl {
    SettingsFile file;
    explicit Impl(const std::string& path) : file(path, brickbox_persist_data_folder) {
        // A store first made inside an open batch missed the hold in beginBatch(), so it takes it
        // here.
        if (batchDepth() > 0) file.hold();
    }
};

// The pointer is good until destroyInstance(); a call after that builds a new store on the same
// path.
SettingsStore* SettingsStore::getInstance() {
    auto& store = instance();
    if (!store) store = std::make_unique<SettingsStore>(FileUtils::getInstance()->getWritablePath() + "settings.json");
    return store.get();
}

void SettingsStore::destroyInstance() { instance().reset(); }

void SettingsStore::beginBatch() {
    // Nested batches hold the file once: begin, begin, end, end takes the depth through 1, 2, 1,
    // 0, holding at the first and releasing at the last. With no store yet, only the depth
    // changes.
    if (++batchDepth() == 1 && instance()) instance()->m_impl->file.hold();
}

void SettingsStore::endBatch() {
    // An end without a begin returns before the decrement, so the depth never goes below 0.
    if (batchDepth() == 0 || --batchDepth() > 0) return;
    if (instance()) instance()->m_impl->file.release();
}

SettingsStore::SettingsStore(const std::string& path) : m_path(path), m_impl(std::make_unique<Impl>(path)) {}
// Runs whatever the batch depth, so a store destroyed in mid-batch still releases its file.
SettingsStore::~SettingsStore() { m_impl->file.release(); }

bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) {
    return m_impl->file.getBoolForKey(key, defaultValue);
}
int SettingsStore::getIntegerForKey(const char* key, int defaultValue) {
    return m_impl->file.getIntegerForKey(key, defaultValue);
}
std::string SettingsStore::getStringForKey(const char* key, const std::string& defaultValue) {
    return m_impl->file.getStringForKey(key, defaultValue);
}
bool SettingsStore::hasKey(const char* key) { return m_impl->file.hasKey(key); }

std::vector<SettingsStore::Row> SettingsStore::rows() {
    std::vector<Row> out;
    for (const auto& [key, stored] : m_impl->file.rows()) out.push_back(stored.asRow(key));
    return out;
}

void SettingsStore::setBoolForKey(const char* key, bool value) { m_impl->file.setBoolForKey(key, value); }
void SettingsStore::setIntegerForKey(const char* key, int value) { m_impl->file.setIntegerForKey(key, value); }
void SettingsStore::setStringForKey(const char* key, const std::string& value) {
    m_impl->file.setStringForKey(key, value);
}

}  // namespace engine
