/*
 * Runs HTTP jobs through libcurl's multi interface on one worker thread and queues their results.
 * submit() stores a job under the mutex and wakes run(), whose loop takes the waiting jobs, starts
 * them, drives the running transfers and turns finished ones into results for takeResults(). The
 * two queues and the stop flag are shared under that mutex. While the thread runs, other threads
 * touch the multi handle only through curl_multi_wakeup, so the transfers themselves need no lock.
 */
#include "native/CurlWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
// How long the worker sleeps between checks; new jobs and shut-down wake it at once. While transfers
// run, the shorter period is how precisely a read time-out is noticed.
constexpr int kIdlePollMs = 1000;
constexpr int kActivePollMs = 100;
constexpr char kAllowedProtocols[] = "http,https";

// One request with its libcurl handle. The handle keeps raw pointers to this object (callback
// data, error buffer, POST body), so it must not move or be copied while the handle exists; it is
// therefore held through a unique_ptr.
struct Transfer {
    HttpTransferJob job;
    CURL* easy = nullptr;
    std::vector<char> received;
    bool overCap = false;
    bool readTimedOut = false;
    // No real counter is -1, so the first progress call counts as activity and sets lastActivity
    // before it is ever compared.
    curl_off_t seenDown = -1;
    curl_off_t seenUp = -1;
    std::chrono::steady_clock::time_point lastActivity;
    char error[CURL_ERROR_SIZE] = {};

    // The handle must already be out of the multi handle here. Members are destroyed after this
    // body, so the buffers libcurl points to outlive the clean-up.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

// The cap is enforced here because a reply of unknown length passes any size option untouched.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // received never exceeds the cap, so the subtraction cannot wrap, while adding the sizes first
    // could overflow. With a cap of 100 and 90 bytes held, a chunk of 10 still fits and one of 11
    // aborts; nothing of the refused chunk is kept.
    if (bytes > transfer->job.maxBodyBytes - transfer->received.size()) {
        transfer->overCap = true;
        return 0;  // a short count aborts the transfer
    }
    transfer->received.insert(transfer->received.end(), data, data + bytes);
    return bytes;
}

// The read time-out: the exchange has begun and no byte has moved either way for that long. (libcurl's
// low-speed limit averages over several seconds, so it cannot tell "no data" precisely.)
int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    // This stays 0 through name lookup, connecting and the TLS handshake, so those keep renewing
    // lastActivity and are left to the connect time-out.
    curl_off_t begun = 0;
    curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &begun);
    if (begun == 0 || down != t->seenDown || up != t->seenUp) {
        t->seenDown = down;
        t->seenUp = up;
        t->lastActivity = now;
        return 0;
    }
    // With a limit of 10 s and the last movement seen at second 4, a call at 13.9 s goes on and
    // one at 14.0 s aborts.
    if (now - t->lastActivity < std::chrono::seconds(t->job.readTimeoutSeconds)) return 0;
    t->readTimedOut = true;
    return 1;  // aborts the transfer
}

CURLcode configure(Transfer& t) {
    CURL* e = t.easy;
    const HttpTransferJob& job = t.job;
    // Every option matters for safety (the protocol list above all), so the first refusal fails the request.
    CURLcode rc = CURLE_OK;
    // curl_easy_setopt is variadic and converts nothing, so each value must already have the type
    // its option reads: long for plain numbers, curl_off_t for the _LARGE ones. After a refusal
    // the remaining calls do nothing and rc keeps the first error.
    auto set = [&rc, e](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) set(CURLOPT_CAINFO, job.caFile.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT, static_cast<long>(job.transferTimeoutSeconds));
    // With no limit set the progress callback stays off, as it is by default in libcurl.
    if (job.readTimeoutSeconds > 0) {
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, onProgress);
        set(CURLOPT_XFERINFODATA, &t);
    }
    // Fails early on an announced length (0 would mean no limit to libcurl); the write callback covers the rest.
    if (job.maxBodyBytes > 0 && job.maxBodyBytes <= static_cast<size_t>(std::numeric_limits<curl_off_t>::max()))
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, onBody);
    set(CURLOPT_WRITEDATA, &t);
    set(CURLOPT_ERRORBUFFER, t.error);
    // libcurl does not copy POSTFIELDS: it reads job.body in place, so the body must stay
    // unchanged until the transfer ends. The explicit size lets it hold zero bytes.
    if (job.post) {
        static const char kEmpty[] = "";
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        set(CURLOPT_POSTFIELDS, job.body.empty() ? kEmpty : job.body.data());
    }
    return rc;
}

HttpTransferResult failure(unsigned long long id, std::string error) {
    HttpTransferResult r;
    r.id = id;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::unique_ptr<HttpWorker> HttpWorker::create() { return std::make_unique<CurlWorker>(); }

struct CurlWorker::Curl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> active;  // touched by the worker thread only
};

// m_curl stays null when either set-up step fails, and submit() and the destructor test for that.
// It must be filled before the thread starts, because run() uses it without a check.
CurlWorker::CurlWorker() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        ENGINE_LOG("HTTP client: libcurl could not be initialised");
        return;
    }
    CURLM* multi = curl_multi_init();
    if (!multi) {
        ENGINE_LOG("HTTP client: libcurl could not be initialised");
        curl_global_cleanup();
        return;
    }
    m_curl = std::make_unique<Curl>();
    m_curl->multi = multi;
    m_thread = std::thread([this] { run(); });
}

// The order matters: set the flag, wake the loop, join, and only then free the multi handle, since
// run() still takes its transfers out of it on the way out.
CurlWorker::~CurlWorker() {
    if (!m_curl) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_curl->multi);
    m_thread.join();
    curl_multi_cleanup(m_curl->multi);
    curl_global_cleanup();
}

void CurlWorker::submit(HttpTransferJob job) {
    if (!m_curl) {
        // The job is still answered, through the same queue as any other result, so a caller sees
        // the failure at its next takeResults().
        finish(failure(job.id, "HTTP client unavailable"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    curl_multi_wakeup(m_curl->multi);
}

std::vector<HttpTransferResult> CurlWorker::takeResults() {
    std::vector<HttpTransferResult> results;
    std::lock_guard<std::mutex> lock(m_mutex);
    results.swap(m_results);
    return results;
}

// Takes the mutex itself, which is not recursive, so it must not be called with the lock held.
void CurlWorker::finish(HttpTransferResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(std::move(result));
}

void CurlWorker::run() {
    for (;;) {
        std::vector<HttpTransferJob> jobs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Jobs still waiting in m_jobs at this point are never started and get no result.
            if (m_stopping) break;
            jobs.swap(m_jobs);
        }
        startTransfers(std::move(jobs));
        int running = 0;
        curl_multi_perform(m_curl->multi, &running);
        collectFinished();
        // A wake-up sent while no poll is running makes the next poll return at once, so a job
        // submitted after the swap above does not wait out the period.
        curl_multi_poll(m_curl->multi, nullptr, 0, m_curl->active.empty() ? kIdlePollMs : kActivePollMs, nullptr);
    }
    // Shut-down: whatever is still running is dropped unanswered.
    for (auto& t : m_curl->active) curl_multi_remove_handle(m_curl->multi, t->easy);
    m_curl->active.clear();
}

// Each job ends up either in active or answered with a failure. On the failure paths the Transfer
// goes out of scope and frees its handle, which was never added to the multi handle.
void CurlWorker::startTransfers(std::vector<HttpTransferJob> jobs) {
    for (HttpTransferJob& job : jobs) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->easy = curl_easy_init();
        if (!t->easy) {
            finish(failure(t->job.id, "no transfer handle"));
            continue;
        }
        const CURLcode rc = configure(*t);
        if (rc != CURLE_OK) {
            finish(failure(t->job.id, curl_easy_strerror(rc)));
            continue;
        }
        if (curl_multi_add_handle(m_curl->multi, t->easy) != CURLM_OK) {
            finish(failure(t->job.id, "transfer could not be started"));
            continue;
        }
        m_curl->active.push_back(std::move(t));
    }
}

void CurlWorker::collectFinished() {
    auto& active = m_curl->active;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_curl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message belongs to libcurl and is invalid once its handle is removed, so the handle
        // and the code are copied out first.
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == active.end()) continue;
        Transfer& t = **it;

        long responseCode = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
        // The flags come before the code because both aborts also make libcurl report an error:
        // tested later, an over-long body would count as a plain Failed.
        const TransferEnd end = t.overCap            ? TransferEnd::OverCap
                                : t.readTimedOut     ? TransferEnd::ReadTimedOut
                                : code != CURLE_OK   ? TransferEnd::Failed
                                                     : TransferEnd::Done;
        // The error buffer holds the more detailed text but may be empty, in which case the
        // general text for the code is used.
        HttpTransferResult r = transferResult(t.job, end, responseCode, std::move(t.received),
                                              t.error[0] ? t.error : curl_easy_strerror(code));
        // Remove first, then erase: erasing destroys the Transfer and cleans up its handle, which
        // must not happen while the multi handle still holds it. The reference t is dead
        // afterwards, but r is complete by then.
        curl_multi_remove_handle(m_curl->multi, easy);
        active.erase(it);
        finish(std::move(r));
    }
}

}  // namespace engine
