#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/HttpRequest.h"

namespace engine {

// The outcome of one HttpRequest, handed to its callback on the main thread. Not succeeded means a
// transport failure, a time-out, a refused address or body, or an HTTP status of 400 or more.
class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::vector<char> body, std::string error)
        : m_request(request),
          m_succeeded(succeeded),
          m_responseCode(responseCode),
          m_body(std::move(body)),
          m_error(std::move(error)) {}

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeeded; }
    long getResponseCode() const { return m_responseCode; }  // 0 when no HTTP status arrived
    const std::vector<char>& getResponseData() const { return m_body; }  // not zero-terminated
    const std::string& getErrorBuffer() const { return m_error; }       // empty on success

protected:
    ~HttpResponse() override = default;

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeeded;
    long m_responseCode;
    std::vector<char> m_body;
    std::string m_error;
};

}  // namespace engine
