#pragma once

#include <streambuf>

// A stream buffer over a file descriptor (standard input, a pipe) whose reads wake for a quit request:
// a script on an idle pipe or terminal must not keep the program from saving and ending. At a quit
// request, or at the stream's end, it reads as ended.
class QuitAwareInput : public std::streambuf {
public:
    // How often a read that has nothing yet looks at the quit request (a signal also wakes it at once).
    static constexpr int kQuitPollMs = 50;

    explicit QuitAwareInput(int fd) : m_fd(fd) {}

protected:
    int_type underflow() override;

private:
    int m_fd;
    char m_buffer[4096];
};
