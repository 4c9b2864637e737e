/*
 * Plays scripted HTTP exchanges over loopback sockets, so that a client can meet ordinary, slow,
 * cut-off, withheld or absent answers. One thread accepts, and each connection gets a thread that
 * reads a request, records it, looks up its reply and acts it out by kind. Routes, records and
 * held counts share m_mutex, so a test may change or read them while requests run. Stopping
 * reaches the threads in two ways: a byte in a pipe for those in poll(), and a flag with a
 * condition variable for those holding a reply.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace testsupport {

namespace {

// Checked before each read, not after it, so a head can grow past this by up to one 4096-byte
// buffer before it is given up.
constexpr size_t kMaxHead = 64 * 1024;

// A socket on 127.0.0.1 and a port of the system's choosing; a port held only to refuse is bound
// without address reuse, so that nothing else can share it.
int boundSocket(uint16_t& port, bool listen) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    int on = 1;
    if (listen) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname() below then reads back the number it chose.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        (listen && ::listen(fd, 64) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// send() may take only part of the data, so this loops until all is gone. MSG_NOSIGNAL turns a
// client that has left into a false return; without it SIGPIPE could end the whole test process.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

std::string head(const LocalHttpServer::Reply& reply) {
    std::string h = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) h += name + ": " + value + "\r\n";
    // Counts the whole body even for kinds that send it slowly or in part, which is how a client
    // can tell that a body was cut short.
    if (reply.announceLength) h += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    h += "Connection: close\r\n\r\n";
    return h;
}

std::string lowered(std::string s) {
    // The unsigned char parameter matters: tolower() is undefined for negative values, which a
    // plain char above 127 may give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

LocalHttpServer::Reply LocalHttpServer::Reply::answer(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::redirect(const std::string& location, int status) {
    // header() returns a reference to the temporary from answer(); returning by value copies it
    // before the temporary dies.
    return answer(status).header("Location", location);
}

LocalHttpServer::Reply LocalHttpServer::Reply::silent() {
    Reply r;
    r.kind = Kind::Silent;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::drip(std::string body, std::chrono::milliseconds interval) {
    Reply r = answer(200, std::move(body));
    r.kind = Kind::Drip;
    r.dripInterval = interval;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::resetMidBody(std::string body) {
    Reply r = answer(200, std::move(body));
    r.kind = Kind::ResetMidBody;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::held(int status, std::string body) {
    Reply r = answer(status, std::move(body));
    r.kind = Kind::Held;
    return r;
}

LocalHttpServer::LocalHttpServer() {
    // The socket already listens before the acceptor starts, so a client may connect as soon as
    // the constructor returns and waits in the backlog.
    m_listenFd = boundSocket(m_port, true);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_listenFd);
        // The destructor does not run for a constructor that throws, hence the listening socket is
        // closed by hand first.
        throw std::runtime_error("pipe2() failed");
    }
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the mutex keeps a held thread from checking it, missing the
        // notification and then sleeping for good.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_heldChanged.notify_all();
    // Nobody reads this byte, so the pipe stays readable and a single write wakes every thread
    // that polls it, now or later.
    const char stop = 1;
    while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_acceptor.join();
    // The acceptor has ended, so the list of connections no longer grows.
    for (std::thread& t : m_connections) t.join();
    ::close(m_listenFd);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void LocalHttpServer::route(const std::string& target, Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[target] = std::move(reply);
}

void LocalHttpServer::routeEach(const std::string& path, std::function<Reply()> make) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_madeRoutes[path] = std::move(make);
}

std::string LocalHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

std::vector<LocalHttpServer::Received> LocalHttpServer::received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

size_t LocalHttpServer::holding() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holding;
}

size_t LocalHttpServer::mostHeld() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mostHeld;
}

// The count is cleared here and not by the woken threads, so holding() is right as soon as this
// returns. With three requests held it returns 3 and moves m_releases from 0 to 1; a request held
// afterwards notes 1 and waits for the next call.
size_t LocalHttpServer::releaseHeld() {
    size_t released = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        released = m_holding;
        m_holding = 0;
        ++m_releases;
    }
    m_heldChanged.notify_all();
    return released;
}

RefusingPort::RefusingPort() : m_fd(boundSocket(m_port, false)) {}

RefusingPort::~RefusingPort() { ::close(m_fd); }

std::string RefusingPort::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

// Watches the wake pipe beside the socket, and stopping wins when both are ready. A timeout of -1
// waits without limit. Hang-ups and errors count as readable, so that the caller's recv() reports
// the end of the connection.
bool LocalHttpServer::waitReadable(int fd, int timeoutMs) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || (fds[1].revents & POLLIN)) return false;
        return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

bool LocalHttpServer::pause(std::chrono::milliseconds interval) const {
    pollfd fd = {m_wake[0], POLLIN, 0};
    for (;;) {
        int n = ::poll(&fd, 1, static_cast<int>(interval.count()));
        if (n < 0 && errno == EINTR) continue;
        // Here running out of time is the good outcome: the interval passed and nobody asked to
        // stop.
        return n == 0;
    }
}

void LocalHttpServer::acceptLoop() {
    for (;;) {
        if (!waitReadable(m_listenFd, -1)) return;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new thread owns fd and closes it however serve() ends. Finished threads stay in the
        // list until the destructor joins them.
        m_connections.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

// Fills the request from the socket and returns false when the client leaves early, the head is
// too long or malformed, or the server stops; serve() then closes without recording or answering
// anything.
bool LocalHttpServer::readRequest(int fd, Received& request) {
    std::string data;
    size_t headEnd = std::string::npos;
    char buffer[4096];
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHead || !waitReadable(fd, -1)) return false;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
    }

    size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, giving the method "GET" and the six
    // characters "/a?x=1" as target.
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // The last header line ends exactly at headEnd, which stops the loop; with no headers pos
    // starts beyond it. Lines without a colon are skipped, and a repeated name keeps its last
    // value.
    for (size_t pos = lineEnd + 2; pos < headEnd;) {
        size_t end = data.find("\r\n", pos);
        const std::string line = data.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[lowered(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
        pos = end + 2;
    }

    size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end())
        length = std::stoul(it->second);
    // A client that sends this header may hold its body back until it gets the interim answer, so
    // it must go out before the body is awaited.
    if (auto it = request.headers.find("expect"); it != request.headers.end() && lowered(it->second) == "100-continue")
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    // Reads for the head may already have brought in some of the body. Without a Content-Length,
    // only that part is kept.
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < length) {
        if (!waitReadable(fd, -1)) return false;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const std::string& target) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Made routes come first, even over an exact match in m_routes. Without a '?' find() gives
    // npos and substr() keeps the whole target.
    const auto made = m_madeRoutes.find(target.substr(0, target.find('?')));
    // The maker runs with m_mutex held, so calls never overlap, but it must not call route(),
    // received() or other methods that lock, or it would deadlock.
    if (made != m_madeRoutes.end()) return made->second();
    auto it = m_routes.find(target);
    if (it == m_routes.end()) it = m_routes.find(target.substr(0, target.find('?')));
    return it != m_routes.end() ? it->second : Reply::answer(404, "not found");
}

void LocalHttpServer::serve(int fd) {
    Received request;
    if (!readRequest(fd, request)) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before any answer goes out, so a client that has its reply can count on
        // received() listing the request.
        m_received.push_back(request);
    }
    const Reply reply = replyFor(request.target);
    switch (reply.kind) {
        case Reply::Kind::Held: {
            // Counted as held until released, before any answer is written: the client cannot have
            // asked anything after this one while it still counts.
            std::unique_lock<std::mutex> lock(m_mutex);
            // Comparing with the count at arrival, not a plain flag, lets one release free just
            // the requests already waiting and guards against spurious wake-ups.
            const uint64_t before = m_releases;
            m_mostHeld = std::max(m_mostHeld, ++m_holding);
            m_heldChanged.wait(lock, [&] { return m_stopping || m_releases != before; });
            if (m_stopping) return;
        }
            // The block above has ended and freed the mutex, so a slow client cannot stall other
            // connections during the send.
            [[fallthrough]];
        case Reply::Kind::Answer:
            // Ending the sending side marks the end of a body whose length was not announced.
            if (sendAll(fd, head(reply) + reply.body)) ::shutdown(fd, SHUT_WR);
            return;
        case Reply::Kind::Silent:
            // Hold the connection until the client closes it or the server stops.
            while (waitReadable(fd, -1)) {
                // Bytes still arriving are read and dropped, or poll() would report them again at
                // once and the loop would spin.
                char discard;
                if (::recv(fd, &discard, 1, 0) <= 0) return;
            }
            return;
        case Reply::Kind::Drip:
            if (!sendAll(fd, head(reply))) return;
            // The pause comes before each byte, so five bytes at 20 ms take at least 100 ms.
            for (char c : reply.body)
                if (!pause(reply.dripInterval) || !sendAll(fd, std::string(1, c))) return;
            ::shutdown(fd, SHUT_WR);
            return;
        case Reply::Kind::ResetMidBody: {
            // Half is rounded down: of a five-byte body two bytes are sent, though the head
            // announces five unless the length was left out.
            if (!sendAll(fd, head(reply) + reply.body.substr(0, reply.body.size() / 2))) return;
            linger reset{1, 0};  // closing with a zero linger sends RST instead of FIN
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            // The reset itself happens when the connection's thread closes fd after this return.
            return;
        }
    }
}

}  // namespace testsupport
