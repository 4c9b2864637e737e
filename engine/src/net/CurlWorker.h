#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Everything one transfer needs, copied on the main thread: the worker never touches a request object,
// whose reference count belongs to the main thread.
struct HttpTransferJob {
    unsigned long long id = 0;
    bool post = false;
    std::string url;
    std::vector<char> body;
    int connectTimeoutSeconds = 0;
    int readTimeoutSeconds = 0;
    int transferTimeoutSeconds = 0;
    std::string caFile;
    size_t maxBodyBytes = 0;
};

struct HttpTransferResult {
    unsigned long long id = 0;
    bool succeeded = false;
    long responseCode = 0;
    std::vector<char> body;
    std::string error;
};

// Runs transfers with libcurl on one worker thread, several at a time. Finished transfers wait in a
// queue until the main thread takes them. Destruction aborts what is running and joins the thread.
class CurlWorker {
public:
    CurlWorker();
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    void submit(HttpTransferJob job);
    std::vector<HttpTransferResult> takeResults();

private:
    struct Curl;

    void run();
    void startTransfers(std::vector<HttpTransferJob> jobs);
    void collectFinished();
    void finish(HttpTransferResult result);

    std::unique_ptr<Curl> m_curl;  // null when libcurl could not be set up; its transfers are the worker's
    std::mutex m_mutex;
    std::vector<HttpTransferJob> m_jobs;
    std::vector<HttpTransferResult> m_results;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace engine
