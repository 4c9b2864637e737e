#include "engine/assets/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

FileUtils* FileUtils::getInstance() {
    static FileUtils utils;
    return &utils;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string d = dir.empty() ? std::string("./") : dir;
    if (d.back() != '/') d += '/';
    std::error_code ec;
    fs::create_directories(d, ec);
    if (ec) ENGINE_LOG("Cannot create the data directory %s: %s", d.c_str(), ec.message().c_str());
    m_writable = d;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    for (auto& d : dirs)
        if (!d.empty() && d.back() != '/') d += '/';
    m_searchPaths = std::move(dirs);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    for (const auto& dir : m_searchPaths) {
        std::string candidate = dir + name;
        if (isFileExist(candidate)) return candidate;
    }
    return name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    auto data = getDataFromFile(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string& path) const {
    if (!isFileExist(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) const {
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (dir / ('.' + target.filename().string())).string() + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = false; break; }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
