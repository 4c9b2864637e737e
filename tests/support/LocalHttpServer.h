#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port. Each address answers with a scripted
// reply, unknown ones with 404. Every connection has its own thread and carries one exchange.
// Destruction wakes every waiting connection, closes them and joins all threads.
class LocalHttpServer {
public:
    struct Reply {
        enum class Kind { Answer, Silent, Drip, ResetMidBody, Held };

        static Reply answer(int status, std::string body = {});
        static Reply redirect(const std::string& location, int status = 302);
        // Reads the request and never answers; the connection stays open until the client gives up.
        static Reply silent();
        // Announces the whole body, then sends it one byte per interval.
        static Reply drip(std::string body, std::chrono::milliseconds interval);
        // Announces the whole body, sends the first half, then resets the connection.
        static Reply resetMidBody(std::string body);
        // Answers like answer(), once the test calls releaseHeld().
        static Reply held(int status, std::string body = {});

        // No Content-Length: the body ends when the connection closes.
        Reply& unannounced() {
            announceLength = false;
            return *this;
        }
        Reply& header(std::string name, std::string value) {
            headers.emplace_back(std::move(name), std::move(value));
            return *this;
        }

        Kind kind = Kind::Answer;
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool announceLength = true;
        std::chrono::milliseconds dripInterval{0};
    };

    struct Received {
        std::string method;
        std::string target;  // as in the request line, query included
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    LocalHttpServer();  // throws std::runtime_error when it cannot listen
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Routes match the request target exactly, or else its path without the query.
    void route(const std::string& target, Reply reply);
    // A reply made afresh for each request to the path (query ignored), for a service that changes.
    void routeEach(const std::string& path, std::function<Reply()> make);
    uint16_t port() const { return m_port; }
    std::string url(const std::string& target) const;
    std::vector<Received> received() const;
    // Held requests waiting for their answer now, and the most that ever waited at once.
    size_t holding() const;
    size_t mostHeld() const;
    // Answers every held request waiting now; returns how many.
    size_t releaseHeld();

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, Received& request);
    Reply replyFor(const std::string& target) const;
    bool waitReadable(int fd, int timeoutMs) const;  // false when stopping or timed out
    bool pause(std::chrono::milliseconds interval) const;  // false when stopping

    int m_listenFd = -1;
    int m_wake[2] = {-1, -1};  // written once at shut-down; readable from then on
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_routes;
    std::map<std::string, std::function<Reply()>> m_madeRoutes;
    std::vector<Received> m_received;
    std::condition_variable m_heldChanged;
    size_t m_holding = 0, m_mostHeld = 0;
    uint64_t m_releases = 0;  // each releaseHeld() answers the requests held before it
    bool m_stopping = false;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

// A port on 127.0.0.1 that refuses connections for as long as this lives: bound, never listening. A port
// merely found free and let go could be taken meanwhile by a server of a test running beside this one,
// which would then answer requests meant to be refused and count them as its own.
class RefusingPort {
public:
    RefusingPort();  // throws std::runtime_error when no port can be bound
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    uint16_t port() const { return m_port; }
    std::string url(const std::string& target) const;

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

}  // namespace testsupport
