#include "app/QuitAwareInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Platform.h"

QuitAwareInput::int_type QuitAwareInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!engine::Platform::quitRequested()) {
        pollfd ready{m_fd, POLLIN, 0};
        const int found = ::poll(&ready, 1, kQuitPollMs);
        if (found < 0 && errno != EINTR) break;
        if (found <= 0) continue;
        const ssize_t n = ::read(m_fd, m_buffer, sizeof m_buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        setg(m_buffer, m_buffer, m_buffer + n);
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}
