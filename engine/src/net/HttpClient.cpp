#include "engine/net/HttpClient.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"
#include "engine/store/SettingsStore.h"
#include "net/HttpWorker.h"

namespace engine {

namespace {
HttpClient* s_instance = nullptr;
constexpr char kDispatchKey[] = "http replies";

// Scheduled by address of the slot, not of a client: a tick that outlives its client finds no one.
void dispatchCurrent(float) {
    if (s_instance) s_instance->dispatchReplies();
    // Nothing in flight, nothing to wait for: the next send schedules this again, and an idle
    // program can sleep meanwhile.
    if (!s_instance || s_instance->pendingCount() == 0)
        Director::getInstance()->getScheduler()->unschedule(&s_instance, kDispatchKey);
}

// A process that ends without destroyInstance() still joins the worker before the libraries go.
struct ExitJoiner {
    ~ExitJoiner() { HttpClient::destroyInstance(); }
};
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        s_instance = new HttpClient();
        // Made after the first client, so it runs before the exit handlers that setting up TLS registered.
        static ExitJoiner joiner;
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    if (!client) return;
    s_instance = nullptr;
    if (client->m_dispatching)
        client->m_destroyRequested = true;  // a reply handler asked; the dispatch loop deletes it
    else
        delete client;
}

HttpClient::HttpClient() : m_worker(HttpWorker::create()) {}

HttpClient::~HttpClient() {
    m_worker.reset();  // joined first, so nothing finishes while the requests go
    m_pending.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    scheduleDispatch();
    const unsigned long long id = m_nextId++;
    request->m_sentAtFrame = InputJournal::getInstance()->frames();
    m_pending.emplace(id, RefPtr<HttpRequest>(request));
    if (InputJournal::getInstance()->isOffline()) return;  // a replay: the journal answers

    HttpTransferJob job;
    job.id = id;
    job.post = request->getRequestType() == HttpRequest::Type::POST;
    job.url = request->getUrl();
    if (job.post) job.body = request->getRequestData();
    job.connectTimeoutSeconds = m_connectTimeout;
    job.readTimeoutSeconds = m_readTimeout;
    job.transferTimeoutSeconds = m_transferTimeout;
    job.caFile = m_caFile;
    job.maxBodyBytes = m_maxBodyBytes;
    m_worker->submit(std::move(job));
}

void HttpClient::scheduleDispatch() {
    // Checked at every send: a director made anew has a fresh scheduler.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(&s_instance, kDispatchKey))
        scheduler->schedule(&s_instance, kDispatchKey, dispatchCurrent, Scheduler::kSystemPriority);
}

std::vector<HttpClient::InFlight> HttpClient::inFlight() const {
    std::map<unsigned long long, InFlight> sent;
    for (const auto& [id, request] : m_pending) sent[id] = {request->getUrl(), request->m_sentAtFrame};
    std::vector<InFlight> out;
    for (auto& [id, request] : sent) out.push_back(std::move(request));
    return out;
}

void HttpClient::addRecordedReply(const std::string& url, bool succeeded, long status, std::vector<char> body) {
    m_recordedBytes += body.size();
    m_recorded.push_back({url, succeeded, status, std::move(body)});
    while (m_recorded.size() > kMaxWaitingReplies || m_recordedBytes > kMaxWaitingReplyBytes) dropOldestWaitingReply();
    scheduleDispatch();
}

void HttpClient::dropOldestWaitingReply() {
    const RecordedReply& oldest = m_recorded.front();
    ENGINE_LOG("Recorded reply for %s dropped: no request asked for it, and %zu replies (%zu bytes) are kept at most",
               oldest.url.c_str(), kMaxWaitingReplies, kMaxWaitingReplyBytes);
    m_recordedBytes -= oldest.body.size();
    m_recorded.erase(m_recorded.begin());
}

void HttpClient::deliver(RefPtr<HttpRequest> request, bool succeeded, long status, std::vector<char> body) {
    // Handed over now, while the scheduler runs: heard and delivered at once.
    JournalEntry e;
    e.kind = JournalEntry::Kind::Reply;
    e.text = request->getUrl();
    e.succeeded = succeeded;
    e.status = status;
    if (InputJournal::getInstance()->isRecording()) e.body = body;
    EventQueue::getInstance()->pushNow(std::move(e), [this, request, succeeded, status, &body] {
        auto* response = new HttpResponse(request.get(), succeeded, status, std::move(body));
        request->deliver(this, response);
        response->release();
    });
}

void HttpClient::dispatchReplies() {
    if (m_dispatching) return;  // a handler that dispatches again would deliver out of order
    std::vector<HttpTransferResult> results = m_worker->takeResults();
    // Recorded replies go to the oldest request in flight to their address; the others wait for one.
    std::vector<std::pair<RefPtr<HttpRequest>, RecordedReply>> recorded;
    for (auto r = m_recorded.begin(); r != m_recorded.end();) {
        auto oldest = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->second->getUrl() == r->url && (oldest == m_pending.end() || it->first < oldest->first)) oldest = it;
        if (oldest == m_pending.end()) {
            ++r;
            continue;
        }
        m_recordedBytes -= r->body.size();
        recorded.emplace_back(std::move(oldest->second), std::move(*r));
        m_pending.erase(oldest);
        r = m_recorded.erase(r);
    }
    if (results.empty() && recorded.empty()) return;

    m_dispatching = true;
    // What the handlers save is committed together, wherever the replies are delivered from.
    SettingsStore::beginBatch();
    for (HttpTransferResult& r : results) {
        if (m_destroyRequested) break;
        auto it = m_pending.find(r.id);
        if (it == m_pending.end()) continue;
        RefPtr<HttpRequest> request = std::move(it->second);
        m_pending.erase(it);
        if (!r.succeeded) ENGINE_LOG("HTTP request failed: %s: %s", request->getUrl().c_str(), r.error.c_str());
        deliver(std::move(request), r.succeeded, r.responseCode, std::move(r.body));
    }
    for (auto& [request, reply] : recorded) {
        if (m_destroyRequested) break;
        deliver(std::move(request), reply.succeeded, reply.status, std::move(reply.body));
    }
    SettingsStore::endBatch();
    m_dispatching = false;
    if (m_destroyRequested) delete this;
}

}  // namespace engine
