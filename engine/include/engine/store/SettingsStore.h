#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Persistent typed key-value store (flag, integer, text) in an SQLite database; in the browser, the same
// rows in one JSON file written whole (settings.json), with the same handling of a broken file.
// Every write is committed at once, except inside a batch: then the batch's writes are committed together
// at its end, in one transaction (one sync of the file); a new file's table is made with its first write.
// A database that cannot be opened, read or written (it opens
// read-only, or fails the full integrity check) is moved aside with one log line and the store starts
// over empty. A symbolic link in its place or a journal's is never written through: the store then
// works in memory for the run.
// A value read as another type than it was written is converted: integers and flags into each other
// (non-zero is true), either into decimal or "true"/"false" text, text into a number or flag when it
// spells one (otherwise the default).
class SettingsStore {
public:
    static SettingsStore* getInstance();   // opens <writable dir>settings.db (.json) on first use
    static void destroyInstance();         // closes it; the next getInstance opens the file anew
    // Pairs that nest; a store opened inside a batch joins it. Reads inside one see its writes.
    static void beginBatch();
    static void endBatch();

    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key, int defaultValue);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    // Whether a row is kept under `key`, whatever it holds: a row no read can use still tells of an odd record.
    bool hasKey(const char* key);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);

    // One kept row as a read takes it: a flag or an integer (held within int, as reads give it), or text.
    struct Row {
        enum class Type { Flag, Integer, Text };
        std::string key;
        Type type = Type::Text;
        int number = 0;
        std::string text;
    };
    // Every row a read can use, in key order: what a copy of the store needs to read the same.
    std::vector<Row> rows();

    const std::string& path() const { return m_path; }

private:
    struct Impl;
    std::string m_path;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
