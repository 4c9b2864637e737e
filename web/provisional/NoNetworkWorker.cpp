// Every transfer fails at once, as on a dead network.
#include "net/CurlWorker.h"

namespace engine {

struct CurlWorker::Curl {};
CurlWorker::CurlWorker() = default;
CurlWorker::~CurlWorker() = default;

void CurlWorker::submit(HttpTransferJob job) {
    HttpTransferResult r;
    r.id = job.id;
    r.error = "no network in this build yet";
    m_results.push_back(std::move(r));
}

std::vector<HttpTransferResult> CurlWorker::takeResults() { return std::exchange(m_results, {}); }

}  // namespace engine
