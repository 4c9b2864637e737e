#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Redirects a transfer follows before it fails.
constexpr int kMaxRedirects = 5;

// Everything one transfer needs, copied on the main thread: a worker never touches a request object,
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

// How a transfer ended, whichever library ran it.
enum class TransferEnd { Done, OverCap, ReadTimedOut, Failed };

// The one reading of an ending: what was received on success or on an error status (an error page is
// still what the server said), the reason otherwise. `error` is only read for TransferEnd::Failed.
HttpTransferResult transferResult(const HttpTransferJob& job, TransferEnd end, long responseCode,
                                  std::vector<char> received, const std::string& error);

// What runs the transfers of the HttpClient: libcurl on a thread of its own on the desktop
// (native/CurlWorker.cpp), the browser's fetch in the browser (browser/BrowserFetchWorker.cpp). Finished
// transfers wait until the main thread takes them; destruction drops what is still running.
class HttpWorker {
public:
    static std::unique_ptr<HttpWorker> create();  // the one this build has
    virtual ~HttpWorker() = default;
    virtual void submit(HttpTransferJob job) = 0;
    virtual std::vector<HttpTransferResult> takeResults() = 0;
};

}  // namespace engine
