#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpWorker.h"

namespace engine {

// Runs transfers with libcurl on one worker thread, several at a time. Finished transfers wait in a
// queue until the main thread takes them. Destruction aborts what is running and joins the thread.
class CurlWorker : public HttpWorker {
public:
    CurlWorker();
    ~CurlWorker() override;
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    void submit(HttpTransferJob job) override;
    std::vector<HttpTransferResult> takeResults() override;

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
