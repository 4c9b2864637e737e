#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpWorker;

// The one asynchronous HTTP client. Transfers run on a worker thread (in the browser, in its fetch);
// their replies wait in a queue and are handed to the requests' callbacks on the main thread by
// dispatchReplies(), which the director's scheduler runs at the start of every frame. Only http and
// https are spoken, redirects included (the browser follows none); TLS peers and host names are always
// verified.
class HttpClient {
public:
    static constexpr size_t kDefaultMaxBodyBytes = 4u << 20;
    // Recorded replies waiting for a request to their address: past either cap the oldest is dropped,
    // so a replay that feeds replies nobody asks for runs in bounded memory.
    static constexpr size_t kMaxWaitingReplies = 256;
    static constexpr size_t kMaxWaitingReplyBytes = 4 * kDefaultMaxBodyBytes;

    static HttpClient* getInstance();
    // Stops the worker (running transfers are dropped) and releases pending requests unanswered.
    // Also done at process exit.
    static void destroyInstance();

    // Settings are copied into each request when it is sent; a change affects later sends only.
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds < 0 ? 0 : seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    // A read time-out is a period without any data arriving; 0 means none.
    void setTimeoutForRead(int seconds) { m_readTimeout = seconds < 0 ? 0 : seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }
    // The whole exchange, connecting included; 0 means none. A server that drips its body a byte at a
    // time never trips the read time-out, and only this ends it.
    void setTimeoutForTransfer(int seconds) { m_transferTimeout = seconds < 0 ? 0 : seconds; }
    int getTimeoutForTransfer() const { return m_transferTimeout; }
    // Certificate authorities to trust instead of the system's (local test servers); empty: the system's.
    void setCaFile(const std::string& path) { m_caFile = path; }
    const std::string& getCaFile() const { return m_caFile; }
    // A longer reply body fails the request instead of filling memory.
    void setMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }
    size_t getMaxBodyBytes() const { return m_maxBodyBytes; }

    // Holds the request (and so its target) until its reply has been delivered. Main thread only.
    void send(HttpRequest* request);
    // Hands every finished reply to its request's callback, on the calling (main) thread. Each reply
    // is journalled as it is handed over.
    void dispatchReplies();
    size_t pendingCount() const { return m_pending.size(); }
    // The requests waiting for their reply, in the order they were sent, each with the frame clock's
    // count when it was: what a replay that ends names when its recording had no reply for one.
    struct InFlight {
        std::string url;
        long sentAtFrame;
    };
    std::vector<InFlight> inFlight() const;
    // A replay's reply from the journal, for the oldest request in flight to `url`; handed over by the
    // next dispatchReplies(). Offline (InputJournal), sends reach no network and wait for these.
    // Past the caps above the oldest waiting reply is dropped, with one line.
    void addRecordedReply(const std::string& url, bool succeeded, long status, std::vector<char> body);

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void scheduleDispatch();
    void deliver(RefPtr<HttpRequest> request, bool succeeded, long status, std::vector<char> body);
    void dropOldestWaitingReply();

    struct RecordedReply {
        std::string url;
        bool succeeded;
        long status;
        std::vector<char> body;
    };

    std::unique_ptr<HttpWorker> m_worker;
    std::unordered_map<unsigned long long, RefPtr<HttpRequest>> m_pending;
    std::vector<RecordedReply> m_recorded;  // not yet matched to a request
    size_t m_recordedBytes = 0;             // their bodies
    unsigned long long m_nextId = 1;
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
    int m_transferTimeout = 0;
    std::string m_caFile;
    size_t m_maxBodyBytes = kDefaultMaxBodyBytes;
    bool m_dispatching = false;
    bool m_destroyRequested = false;
};

}  // namespace engine
