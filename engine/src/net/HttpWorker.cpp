#include "net/HttpWorker.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

HttpTransferResult transferResult(const HttpTransferJob& job, TransferEnd end, long responseCode,
                                  std::vector<char> received, const std::string& error) {
    HttpTransferResult r;
    r.id = job.id;
    r.responseCode = responseCode;
    if (end == TransferEnd::OverCap) {
        r.error = formatString("reply body larger than %zu bytes", job.maxBodyBytes);
    } else if (end == TransferEnd::ReadTimedOut) {
        r.error = formatString("no data for %d s", job.readTimeoutSeconds);
    } else if (end == TransferEnd::Failed) {
        r.error = error;
    } else if (responseCode >= 400) {
        r.error = formatString("HTTP status %ld", responseCode);
        r.body = std::move(received);
    } else {
        r.succeeded = true;
        r.body = std::move(received);
    }
    return r;
}

}  // namespace engine
