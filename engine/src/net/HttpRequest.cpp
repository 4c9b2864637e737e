#include "engine/net/HttpRequest.h"

namespace engine {

void HttpRequest::setRequestData(const char* data, size_t length) {
    if (data)
        m_data.assign(data, data + length);
    else
        m_data.clear();
}

void HttpRequest::bind(Ref* target, Callback callback) {
    // The new target is retained before the earlier one goes, so binding the same target again is safe.
    m_target = RefPtr<Ref>(target);
    m_callback = std::move(callback);
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) const {
    if (m_callback) m_callback(client, response);
}

}  // namespace engine
