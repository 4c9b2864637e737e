// The HTTP client's transfers in the browser, in place of libcurl (native/CurlWorker.cpp): the page's own
// fetch(), on the main thread, its replies queued for the client's next dispatch like the desktop's.
// The browser cannot see a connection being made, so the connect time-out runs until the reply's
// headers; it hides where a redirect leads, so none is followed (redirect: "manual") and a redirect
// fails the request; time-outs of 0 leave the browser's own limits.
#include <emscripten.h>

#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "net/HttpWorker.h"

namespace {

// How the page's fetch ended; the script below reports these numbers.
enum FetchEnd { kFetchDone = 0, kFetchOverCap, kFetchReadTimedOut, kFetchConnectTimedOut, kFetchTransferTimedOut,
                kFetchNetworkError, kFetchRedirected };

}  // namespace

// Starts one fetch; its body goes through brickbox_fetch_body, its end through brickbox_fetch_done. A
// fetch dropped by brickbox_fetch_drop_all reports nothing.
EM_JS(void, brickbox_fetch_start,
      (double id, const char* url, int post, const char* body, int bodyLength, int connectMs, int readMs,
       int transferMs, double maxBytes),
      {
          const fetches = Module.brickboxFetches || (Module.brickboxFetches = new Map());
          const controller = new AbortController();
          const entry = {controller : controller, timers : [], read : 0};
          fetches.set(id, entry);
          let reason = 0;
          const stop = (why) => {
              if (!reason) {
                  reason = why;
                  controller.abort();
              }
          };
          const later = (ms, why) => ms > 0 ? setTimeout(() => stop(why), ms) : 0;
          const connectTimer = later(connectMs, 3);
          entry.timers.push(connectTimer, later(transferMs, 4));
          const touch = () => {
              clearTimeout(entry.read);
              entry.read = later(readMs, 2);
          };
          const finish = (end, status, bytes) => {
              entry.timers.forEach(clearTimeout);
              clearTimeout(entry.read);
              if (fetches.get(id) !== entry) return;
              fetches.delete(id);
              const at = bytes && bytes.length ? _brickbox_fetch_body(id, bytes.length) : 0;
              if (at) HEAPU8.set(bytes, at);
              _brickbox_fetch_done(id, end, status);
          };
          const init = {
              method : post ? "POST" : "GET",
              redirect : "manual",
              credentials : "omit",
              cache : "no-store",
              signal : controller.signal
          };
          if (post) init.body = HEAPU8.slice(body, body + bodyLength);
          const address = UTF8ToString(url);
          (async () => {
              let status = 0;
              try {
                  const response = await fetch(address, init);
                  clearTimeout(connectTimer);
                  if (response.type === "opaqueredirect") return finish(6, 0, null);
                  status = response.status;
                  if (Number(response.headers.get("Content-Length")) > maxBytes) {
                      stop(1);
                      return finish(1, status, null);
                  }
                  const chunks = [];
                  let total = 0;
                  if (response.body) {
                      const reader = response.body.getReader();
                      touch();
                      for (;;) {
                          const part = await reader.read();
                          if (part.done) break;
                          total += part.value.length;
                          if (total > maxBytes) {
                              stop(1);
                              return finish(1, status, null);
                          }
                          chunks.push(part.value);
                          touch();
                      }
                  }
                  const bytes = new Uint8Array(total);
                  let at = 0;
                  for (const chunk of chunks) {
                      bytes.set(chunk, at);
                      at += chunk.length;
                  }
                  finish(0, status, bytes);
              } catch (error) {
                  finish(reason || 5, status, null);
              }
          })();
      });

EM_JS(void, brickbox_fetch_drop_all, (), {
    const fetches = Module.brickboxFetches;
    if (!fetches) return;
    const dropped = Array.from(fetches.values());
    fetches.clear();
    for (const entry of dropped) {
        entry.timers.forEach(clearTimeout);
        clearTimeout(entry.read);
        entry.controller.abort();
    }
});

namespace engine {

namespace {

class BrowserFetchWorker;
BrowserFetchWorker* s_worker = nullptr;  // the page's fetches report to the one worker alive

bool spokenScheme(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if ((url[i] | 0x20) != scheme[i]) return false;  // ASCII letters and ':' '/' compare unchanged
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// setTimeout takes at most 2^31 - 1 ms (24.8 days); a longer time-out is as good as none, and is cut here.
constexpr int kLongestTimerSeconds = 2000000;
int milliseconds(int seconds) { return (seconds > kLongestTimerSeconds ? kLongestTimerSeconds : seconds) * 1000; }

class BrowserFetchWorker : public HttpWorker {
public:
    BrowserFetchWorker() { s_worker = this; }
    ~BrowserFetchWorker() override {
        brickbox_fetch_drop_all();
        s_worker = nullptr;
    }

    void submit(HttpTransferJob job) override {
        if (!spokenScheme(job.url)) {
            m_results.push_back(transferResult(job, TransferEnd::Failed, 0, {}, "only http and https are spoken"));
            return;
        }
        const HttpTransferJob& started = m_running.insert_or_assign(job.id, Running{std::move(job), {}}).first->second.job;
        brickbox_fetch_start(static_cast<double>(started.id), started.url.c_str(), started.post ? 1 : 0,
                             started.body.data(), static_cast<int>(started.body.size()),
                             milliseconds(started.connectTimeoutSeconds), milliseconds(started.readTimeoutSeconds),
                             milliseconds(started.transferTimeoutSeconds), static_cast<double>(started.maxBodyBytes));
    }

    std::vector<HttpTransferResult> takeResults() override { return std::exchange(m_results, {}); }

    char* bodyOf(unsigned long long id, size_t bytes) {
        auto it = m_running.find(id);
        if (it == m_running.end()) return nullptr;
        it->second.received.resize(bytes);
        return it->second.received.data();
    }

    void done(unsigned long long id, int end, long status) {
        auto it = m_running.find(id);
        if (it == m_running.end()) return;
        Running running = std::move(it->second);
        m_running.erase(it);
        m_results.push_back(transferResult(running.job, endOf(end), status, std::move(running.received),
                                           failureOf(end, running.job)));
    }

private:
    struct Running {
        HttpTransferJob job;
        std::vector<char> received;
    };

    static TransferEnd endOf(int end) {
        switch (end) {
            case kFetchDone: return TransferEnd::Done;
            case kFetchOverCap: return TransferEnd::OverCap;
            case kFetchReadTimedOut: return TransferEnd::ReadTimedOut;
            default: return TransferEnd::Failed;
        }
    }

    static std::string failureOf(int end, const HttpTransferJob& job) {
        switch (end) {
            case kFetchConnectTimedOut: return formatString("no reply within %d s", job.connectTimeoutSeconds);
            case kFetchTransferTimedOut: return formatString("not done within %d s", job.transferTimeoutSeconds);
            case kFetchRedirected: return "redirected (the browser's redirects are not followed)";
            default: return "network error (refused, unreachable, or not allowed cross-origin)";
        }
    }

    std::unordered_map<unsigned long long, Running> m_running;
    std::vector<HttpTransferResult> m_results;
};

}  // namespace

std::unique_ptr<HttpWorker> HttpWorker::create() { return std::make_unique<BrowserFetchWorker>(); }

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE char* brickbox_fetch_body(double id, int bytes) {
    return engine::s_worker ? engine::s_worker->bodyOf(static_cast<unsigned long long>(id), static_cast<size_t>(bytes))
                            : nullptr;
}

EMSCRIPTEN_KEEPALIVE void brickbox_fetch_done(double id, int end, int status) {
    if (engine::s_worker) engine::s_worker->done(static_cast<unsigned long long>(id), end, status);
}

}
