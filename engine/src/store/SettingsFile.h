#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "store/StoredSetting.h"

namespace engine {

// The settings store where there is no SQLite (the browser): the same typed rows, kept as one JSON file
// written whole and atomically after every change (or a held batch of them), then handed to `afterWrite` (the browser copies the
// file into IndexedDB there). A file that is not ours to read (not JSON, not rows, larger than the cap)
// is moved aside with one log line and the store starts over empty; a link or something else than a
// file in its place, or a file that cannot be read, leaves the store in memory for the run.
class SettingsFile {
public:
    // A settings file is a few kilobytes; the cap keeps a huge or endless one from filling memory. A
    // change that would take the file past it is refused.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    explicit SettingsFile(std::string path, std::function<void()> afterWrite = {});

    bool getBoolForKey(const char* key, bool defaultValue) const;
    int getIntegerForKey(const char* key, int defaultValue) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue) const;
    bool hasKey(const char* key) const { return find(key) != nullptr; }

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);

    const std::string& path() const { return m_path; }
    const std::map<std::string, StoredSetting>& rows() const { return m_rows; }

    // While held, changes stay in memory; the release writes them all at once.
    void hold();
    void release();

    // The file's text for these rows, and the rows of a file's text (false when it is not a settings file).
    static std::string format(const std::map<std::string, StoredSetting>& rows);
    static bool parse(const std::string& text, std::map<std::string, StoredSetting>& rows);

private:
    const StoredSetting* find(const char* key) const;
    void set(const char* key, StoredSetting value);
    void load();
    bool write(const std::map<std::string, StoredSetting>& rows, const char* what);

    std::string m_path;
    std::function<void()> m_afterWrite;
    std::map<std::string, StoredSetting> m_rows;
    bool m_inMemory = false;  // the file is out of reach: settings live for this run only
    bool m_held = false;
    bool m_changedWhileHeld = false;
};

}  // namespace engine
