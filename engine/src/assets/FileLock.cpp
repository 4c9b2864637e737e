#include "engine/assets/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace engine {

namespace {
// How often a busy lock is tried again.
constexpr std::chrono::milliseconds kRetryEvery{10};
}  // namespace

std::optional<FileLock> FileLock::acquire(const std::string& path, std::chrono::milliseconds wait, Failure& failure,
                                         const std::function<bool()>& giveUp) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = Failure::CannotOpen;
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline ||
            (giveUp && giveUp())) {
            failure = error == EWOULDBLOCK ? Failure::Busy : Failure::CannotOpen;
            ::close(fd);
            errno = error;  // for the caller's line
            return std::nullopt;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
    failure = Failure::None;
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace engine
