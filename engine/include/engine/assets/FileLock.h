#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// An exclusive advisory lock (flock) on a lock file, held until the object goes. A process that dies
// releases it, so a killed save never blocks the next one.
class FileLock {
public:
    enum class Failure { None, Busy, CannotOpen };

    // Waits up to `wait` for another holder to let go, or until `giveUp` answers true (asked at each
    // try: a quit request, say). The lock file is created when missing and never opened through a
    // symbolic link.
    static std::optional<FileLock> acquire(const std::string& path, std::chrono::milliseconds wait, Failure& failure,
                                           const std::function<bool()>& giveUp = {});

    FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace engine
