#pragma once

#include <memory>
#include <string>

// A fresh folder in the system's temporary folder ($TMPDIR, else /tmp), removed with all it holds when
// this goes: where a replay keeps its data, so that the player's own folder is never touched.
class ScratchFolder {
public:
    // The folder, or null with `error` set to one line.
    static std::unique_ptr<ScratchFolder> make(const std::string& prefix, std::string& error);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }  // with a trailing '/'

private:
    explicit ScratchFolder(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};
