#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the program's files are: the writable directory and the asset search paths.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Created when missing; kept with a trailing '/'. Temporary files that killed saves left in it and
    // in its folders are removed.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return m_writable; }

    void setSearchPaths(std::vector<std::string> dirs);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }
    // Absolute paths are returned as they are; relative ones are looked up in the search paths.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& path) const;
    // At most the first maxBytes bytes; empty (or nullopt) when unreadable.
    std::string getStringFromFile(const std::string& path, size_t maxBytes = SIZE_MAX) const;
    std::optional<std::vector<unsigned char>> getDataFromFile(const std::string& path, size_t maxBytes = SIZE_MAX) const;

    // Written whole or not at all: a temporary file in the same folder, flushed, then renamed. Below
    // the writable directory nothing is written through a symbolic link: a linked folder on the way
    // refuses the write, and a link in the file's place is replaced by the file.
    bool writeFileAtomically(const std::string& path, const void* data, size_t size) const;
    bool writeStringAtomically(const std::string& path, const std::string& text) const {
        return writeFileAtomically(path, text.data(), text.size());
    }

    // A damaged file kept under the first free "<path>.broken-<n>", n up to kMaxBrokenCopies; the
    // name, or empty when none is free or the file cannot be kept. copyAside leaves the file where it
    // is (a hard link; moved where the file system has none), moveAside takes it away.
    static constexpr int kMaxBrokenCopies = 1000;
    std::string copyAside(const std::string& path) const;
    std::string moveAside(const std::string& path) const;

private:
    int openFolderForWriting(const std::string& dir) const;

    std::string m_writable;
    std::vector<std::string> m_searchPaths;
};

}  // namespace engine
