#include "engine/assets/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A temporary file is ".<name>.XXXXXX": six letters or digits, as mkstemp makes them.
constexpr size_t kTemporarySuffix = 6;
// Names tried before a write gives up; a clash among 62^6 names is already rare.
constexpr int kTemporaryNameAttempts = 100;
// Leftovers are looked for in the writable directory and in its folders, not deeper.
constexpr int kLeftoverSweepDepth = 1;

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(kTemporarySuffix, ' ');
    for (char& c : suffix) c = kAlphabet[pick(random)];
    return suffix;
}

bool isTemporaryName(const std::string& name) {
    if (name.size() < kTemporarySuffix + 3 || name.front() != '.') return false;
    const size_t dot = name.size() - kTemporarySuffix - 1;
    return name[dot] == '.' && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A new temporary file in the folder, locked until it is renamed or removed, so that the sweep at the
// next start passes by a save still in progress in another copy of the program.
int createTemporary(int folder, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = "." + name + "." + randomSuffix();
        int fd = ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Removes the temporaries no live writer holds; returns how many.
int removeLeftovers(int folder, int depth) {
    std::vector<std::string> names;
    if (DIR* d = ::fdopendir(::dup(folder))) {
        while (dirent* e = ::readdir(d))
            if (std::string name = e->d_name; name != "." && name != "..") names.push_back(std::move(name));
        ::closedir(d);
    }
    int removed = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode) && depth < kLeftoverSweepDepth) {
            int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                removed += removeLeftovers(sub, depth + 1);
                ::close(sub);
            }
        } else if (S_ISREG(st.st_mode) && isTemporaryName(name)) {
            int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat held {}, now {};
            // Still the same file once locked: a finished save may have renamed it in the meantime.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == now.st_ino &&
                held.st_dev == now.st_dev && ::unlinkat(folder, name.c_str(), 0) == 0)
                ++removed;
            ::close(fd);
        }
    }
    return removed;
}

}  // namespace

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
    int folder = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    if (int removed = removeLeftovers(folder, 0); removed > 0)
        ENGINE_LOG("Removed %d temporary files left by unfinished saves in %s", removed, d.c_str());
    ::close(folder);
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

std::string FileUtils::getStringFromFile(const std::string& path, size_t maxBytes) const {
    auto data = getDataFromFile(path, maxBytes);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string& path, size_t maxBytes) const {
    if (!isFileExist(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> data;
    char chunk[1 << 16];
    while (data.size() < maxBytes && in) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, maxBytes - data.size())));
        data.insert(data.end(), chunk, chunk + in.gcount());
    }
    if (in.bad()) return std::nullopt;
    return data;
}

int FileUtils::openFolderForWriting(const std::string& dir) const {
    // The writable directory itself may be a link (the user may keep it anywhere); nothing below it may.
    const fs::path base = fs::path(m_writable).lexically_normal();
    const fs::path below = fs::path(dir).lexically_normal().lexically_relative(base);
    if (m_writable.empty() || below.empty() || *below.begin() == "..")
        return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int folder = ::open(m_writable.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const fs::path& part : below) {
        if (folder < 0 || part == "." || part.empty()) continue;
        int next = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    return folder;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) const {
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return false;
    int folder = openFolderForWriting(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    if (folder < 0) return false;
    std::string temporary;
    int fd = createTemporary(folder, name, temporary);
    bool ok = fd >= 0 && writeAll(fd, data, size) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0 &&
              ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    const int cause = errno;  // what failed, for the caller's line, past the clean-up below
    if (fd >= 0) {
        if (!ok) ::unlinkat(folder, temporary.c_str(), 0);
        ::close(fd);  // only now: the lock keeps the sweep off the temporary until it is renamed
    }
    if (ok) ::fsync(folder);  // makes the rename itself durable
    ::close(folder);
    if (!ok) errno = cause;
    return ok;
}

std::string FileUtils::copyAside(const std::string& path) const {
    for (int n = 1; n <= kMaxBrokenCopies; ++n) {
        std::string aside = path + ".broken-" + std::to_string(n);
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return aside;
        if (errno == EEXIST) continue;
        // No hard links here: the file itself moves, to a name nothing holds.
        struct stat st {};
        if (errno == ENOENT || ::lstat(aside.c_str(), &st) == 0) return {};
        return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return {};
}

std::string FileUtils::moveAside(const std::string& path) const {
    std::string aside = copyAside(path);
    if (!aside.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT) return {};
    return aside;
}

}  // namespace engine
