#include "engine/store/SettingsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "store/SettingsFile.h"
#include "store/StoredSetting.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Compared verbatim with the stored schema: a file whose schema is anything else is not ours.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
// The same cap as the browser's settings file, on the rows' keys and values together: a store holds a few
// KB, and a huge row would cost its size in memory at every start that reads it.
constexpr size_t kMaxStoreBytes = SettingsFile::kMaxFileBytes;
// A row's size as its key and value take it, without the value's text conversions.
constexpr const char* kRowBytes = "length(CAST(key AS BLOB)) + ifnull(length(CAST(value AS BLOB)), 0)";

// The files SQLite keeps beside a database while it writes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Statement(s);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Moves the file and any journal it left beside it out of the way; empty when that failed.
std::string moveAside(const std::string& path) {
    std::string aside = FileUtils::getInstance()->moveAside(path);
    if (aside.empty()) return {};
    std::error_code ec;
    for (const char* companion : kCompanions) {
        // A stale journal must not be replayed into the fresh database.
        std::string from = path + companion;
        if (fs::is_regular_file(fs::symlink_status(from, ec))) fs::rename(from, aside + companion, ec);
    }
    return aside;
}

// Batches nest; the store's writes join the outermost one.
int& batchDepth() {
    static int depth = 0;
    return depth;
}

// SQLite follows a link in the database's place or in a journal's: the file it points to would be written.
bool linkedAway(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return true;
    for (const char* companion : kCompanions)
        if (fs::is_symlink(fs::symlink_status(path + companion, ec))) return true;
    return false;
}

}  // namespace

struct SettingsStore::Impl {
    using Type = StoredSetting::Type;

    Database db;
    Statement select;
    Statement upsert;

    std::string path;           // ":memory:" once the file could not be kept
    bool tableMissing = false;  // a new file: its table is made with the first write
    bool inTransaction = false;  // a batch's, begun by its first write

    // Set by a failed open when the file itself is bad (garbage, damaged, someone else's), as opposed
    // to out of reach (locked, no permission): only a bad file is moved aside.
    bool damaged = false;

    explicit Impl(const std::string& path);
    std::string open(const std::string& path);  // empty on success, else what is wrong with the file
    std::string fail(std::string problem);
    std::string checkIntegrity();
    std::string checkSchema(bool& empty);
    void dropOversizedRows();
    bool fits(const char* key, size_t valueBytes);
    bool prepareStatements();
    bool readyToWrite(const char* key);
    void commit();
    std::optional<StoredSetting> read(const char* key);
    bool has(const char* key);
    template <class BindValue>
    void write(const char* key, Type type, BindValue bindValue);
};

SettingsStore::Impl::Impl(const std::string& file) : path(file) {
    std::string problem = open(path);
    if (problem.empty()) return;
    std::string aside = damaged ? moveAside(path) : std::string();
    if (!aside.empty() && open(path).empty()) {
        ENGINE_LOG("Settings database %s is unusable (%s); moved it to %s and starting over", path.c_str(),
                   problem.c_str(), aside.c_str());
        return;
    }
    ENGINE_LOG("Settings database %s is unusable (%s); settings are not kept this run", path.c_str(),
               problem.c_str());
    path = ":memory:";
    open(path);
}

std::string SettingsStore::Impl::fail(std::string problem) {
    int code = db ? sqlite3_errcode(db.get()) : SQLITE_OK;
    damaged = damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    select.reset();
    upsert.reset();
    db.reset();
    inTransaction = false;
    return problem;
}

std::string SettingsStore::Impl::open(const std::string& path) {
    damaged = false;
    if (path != ":memory:" && linkedAway(path)) return "a symbolic link";
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // A pipe or a device would block or feed us endless bytes; neither is ours to move.
    if (fs::exists(status) && !fs::is_regular_file(status)) return "not a regular file";

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return fail(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    // The file may come from anyone: no schema-defined code, no writes to the schema.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db.get(), 1000);  // another copy of the program may be mid-write

    if (std::string problem = checkIntegrity(); !problem.empty()) return fail(problem);
    bool empty = false;
    if (std::string problem = checkSchema(empty); !problem.empty()) return fail(problem);
    // A file we may write that SQLite still opens read-only (its header says so) cannot keep a setting.
    if (sqlite3_db_readonly(db.get(), "main") == 1 && ::access(path.c_str(), W_OK) == 0) {
        damaged = true;
        return fail("opens read-only");
    }
    // A rollback journal with full syncs: a committed write survives a crash or power loss.
    const char* setup = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";
    if (sqlite3_exec(db.get(), setup, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite3_errmsg(db.get()));
    // Until the first write, a new file reads as empty; making its table then costs no sync of its own.
    tableMissing = empty;
    if (empty) return {};
    dropOversizedRows();
    if (!prepareStatements()) return fail(sqlite3_errmsg(db.get()));
    return {};
}

bool SettingsStore::Impl::prepareStatements() {
    select = prepare(db.get(), "SELECT type, value FROM settings WHERE key = ?1");
    upsert = prepare(db.get(), "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)");
    return select && upsert;
}

// Begins the batch's transaction and makes a new file's table, as the write about to happen needs.
bool SettingsStore::Impl::readyToWrite(const char* key) {
    if (!db || !key) return false;
    if (batchDepth() > 0 && !inTransaction) {
        if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ENGINE_LOG("Cannot save setting %s: %s", key, sqlite3_errmsg(db.get()));
            return false;
        }
        inTransaction = true;
    }
    if (!tableMissing) return upsert != nullptr;
    if (sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK && prepareStatements()) {
        tableMissing = false;
        return true;
    }
    if (path == ":memory:") return false;
    // A new file that cannot take its first row will take none: one line, and the run keeps them in memory.
    ENGINE_LOG("Settings database %s is unusable (%s); settings are not kept this run", path.c_str(),
               sqlite3_errmsg(db.get()));
    path = ":memory:";
    inTransaction = false;
    open(path);
    return readyToWrite(key);
}

void SettingsStore::Impl::commit() {
    if (!inTransaction) return;
    inTransaction = false;
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    ENGINE_LOG("Cannot save settings: %s", sqlite3_errmsg(db.get()));
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SettingsStore::Impl::checkIntegrity() {
    // The full check: rows out of key order pass the quick one, and then writes land where no read finds them.
    Statement check = prepare(db.get(), "PRAGMA integrity_check(1)");
    if (!check) return sqlite3_errmsg(db.get());
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return sqlite3_errmsg(db.get());
    std::string verdict = columnText(check.get(), 0);
    if (verdict == "ok") return {};
    damaged = true;
    return "integrity check: " + verdict;
}

std::string SettingsStore::Impl::checkSchema(bool& empty) {
    Statement schema = prepare(db.get(), "SELECT type, name, sql FROM sqlite_master");
    if (!schema) return sqlite3_errmsg(db.get());
    int objects = 0;
    bool ours = false;
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        ++objects;
        ours = columnText(schema.get(), 0) == "table" && columnText(schema.get(), 1) == "settings" &&
               columnText(schema.get(), 2) == kCreateTable;
    }
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db.get());
    empty = objects == 0;
    if (empty || (objects == 1 && ours)) return {};
    damaged = true;
    return "not a settings database";
}

// Past the cap the largest rows go first, each with one line, until the rest fit.
void SettingsStore::Impl::dropOversizedRows() {
    const std::string sizes = std::string("SELECT key, ") + kRowBytes + " AS bytes FROM settings ORDER BY bytes DESC";
    Statement rows = prepare(db.get(), sizes.c_str());
    Statement drop = prepare(db.get(), "DELETE FROM settings WHERE key = ?1");
    if (!rows || !drop) return;
    std::vector<std::pair<std::string, size_t>> found;
    size_t total = 0;
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        const size_t bytes = static_cast<size_t>(sqlite3_column_int64(rows.get(), 1));
        found.emplace_back(columnText(rows.get(), 0), bytes);
        total += bytes;
    }
    for (const auto& [key, bytes] : found) {
        if (bytes <= kMaxStoreBytes && total <= kMaxStoreBytes) break;
        sqlite3_bind_text64(drop.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        const bool dropped = sqlite3_step(drop.get()) == SQLITE_DONE;
        sqlite3_reset(drop.get());
        ENGINE_LOG("Setting %.64s: %zu bytes, the store keeps %zu at most; %s", key.c_str(), bytes, kMaxStoreBytes,
                   dropped ? "dropped" : "cannot drop it");
        total -= bytes;
    }
}

// Whether the store stays within its cap with `key` holding a value of `valueBytes`.
bool SettingsStore::Impl::fits(const char* key, size_t valueBytes) {
    const std::string others = std::string("SELECT ifnull(sum(") + kRowBytes + "), 0) FROM settings WHERE key != ?1";
    Statement sum = prepare(db.get(), others.c_str());
    if (!sum) return true;
    sqlite3_bind_text(sum.get(), 1, key, -1, SQLITE_STATIC);
    const size_t rest = sqlite3_step(sum.get()) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(sum.get(), 0)) : 0;
    const size_t row = std::char_traits<char>::length(key) + valueBytes;
    if (row <= kMaxStoreBytes && rest <= kMaxStoreBytes - row) return true;
    ENGINE_LOG("Setting %.64s not saved: the store keeps %zu bytes at most", key, kMaxStoreBytes);
    return false;
}

std::optional<StoredSetting> SettingsStore::Impl::read(const char* key) {
    if (!select || !key) return std::nullopt;
    sqlite3_stmt* s = select.get();
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    std::optional<StoredSetting> out;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        auto type = StoredSetting::typeNamed(columnText(s, 0));
        int valueType = sqlite3_column_type(s, 1);
        // A row that does not hold what its type says reads as missing.
        if (type && *type != Type::Text && valueType == SQLITE_INTEGER)
            out = StoredSetting{*type, sqlite3_column_int64(s, 1), {}};
        else if (type == Type::Text && valueType == SQLITE_TEXT)
            out = StoredSetting{Type::Text, 0, columnText(s, 1)};
    } else if (rc != SQLITE_DONE) {
        ENGINE_LOG("Cannot read setting %s: %s", key, sqlite3_errmsg(db.get()));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

bool SettingsStore::Impl::has(const char* key) {
    if (!db || !key) return false;
    Statement row = prepare(db.get(), "SELECT 1 FROM settings WHERE key = ?1");
    if (!row) return false;
    sqlite3_bind_text(row.get(), 1, key, -1, SQLITE_STATIC);
    return sqlite3_step(row.get()) == SQLITE_ROW;
}

template <class BindValue>
void SettingsStore::Impl::write(const char* key, Type type, BindValue bindValue) {
    if (!readyToWrite(key)) return;
    sqlite3_stmt* s = upsert.get();
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, StoredSetting::nameOf(type), -1, SQLITE_STATIC);
    bindValue(s, 3);
    // Outside a batch the statement is its own transaction, committed when it is done.
    if (sqlite3_step(s) != SQLITE_DONE) ENGINE_LOG("Cannot save setting %s: %s", key, sqlite3_errmsg(db.get()));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

namespace {
std::unique_ptr<SettingsStore>& instance() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore* SettingsStore::getInstance() {
    auto& store = instance();
    if (!store) store = std::make_unique<SettingsStore>(FileUtils::getInstance()->getWritablePath() + "settings.db");
    return store.get();
}

void SettingsStore::destroyInstance() { instance().reset(); }

void SettingsStore::beginBatch() { ++batchDepth(); }

void SettingsStore::endBatch() {
    if (batchDepth() == 0 || --batchDepth() > 0) return;
    if (instance()) instance()->m_impl->commit();
}

SettingsStore::SettingsStore(const std::string& path) : m_path(path), m_impl(std::make_unique<Impl>(path)) {}
// A batch still open when the store closes keeps its writes.
SettingsStore::~SettingsStore() { m_impl->commit(); }

bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) {
    auto stored = m_impl->read(key);
    return stored ? stored->asFlag(defaultValue) : defaultValue;
}

int SettingsStore::getIntegerForKey(const char* key, int defaultValue) {
    auto stored = m_impl->read(key);
    return stored ? stored->asInteger(defaultValue) : defaultValue;
}

std::string SettingsStore::getStringForKey(const char* key, const std::string& defaultValue) {
    auto stored = m_impl->read(key);
    return stored ? stored->asText() : defaultValue;
}

bool SettingsStore::hasKey(const char* key) { return m_impl->has(key); }

std::vector<SettingsStore::Row> SettingsStore::rows() {
    std::vector<Row> out;
    Statement keys = m_impl->db ? prepare(m_impl->db.get(), "SELECT key FROM settings ORDER BY key") : nullptr;
    while (keys && sqlite3_step(keys.get()) == SQLITE_ROW) {
        const std::string key = columnText(keys.get(), 0);
        if (std::optional<StoredSetting> stored = m_impl->read(key.c_str())) out.push_back(stored->asRow(key));
    }
    return out;
}

void SettingsStore::setBoolForKey(const char* key, bool value) {
    m_impl->write(key, Impl::Type::Flag, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value ? 1 : 0); });
}

void SettingsStore::setIntegerForKey(const char* key, int value) {
    m_impl->write(key, Impl::Type::Integer, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}

void SettingsStore::setStringForKey(const char* key, const std::string& value) {
    if (!key || !m_impl->fits(key, value.size())) return;
    m_impl->write(key, Impl::Type::Text, [&value](sqlite3_stmt* s, int i) {
        sqlite3_bind_text64(s, i, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

}  // namespace engine
