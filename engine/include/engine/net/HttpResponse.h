#pragma once

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/HttpRequest.h"

namespace engine {

// The outcome of one HttpRequest, handed to its callback on the main thread. Not succeeded means a
// transport failure, a time-out, a refused address or body, or an HTTP status of 400 or more.
class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::vector<char> body)
        : m_request(request), m_succeeded(succeeded), m_responseCode(responseCode), m_body(std::move(body)) {}

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeeded; }
    long getResponseCode() const { return m_responseCode; }  // 0 when no HTTP status arrived
    const std::vector<char>& getResponseData() const { return m_body; }  // not zero-terminated

protected:
    ~HttpResponse() override = default;

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeeded;
    long m_responseCode;
    std::vector<char> m_body;
};

}  // namespace engine
