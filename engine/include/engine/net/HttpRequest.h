#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP exchange for the HttpClient: method, address, body and tag, and the member function of a
// reference-counted target that receives the reply. The request keeps its target alive, so a target
// whose owner lets go of it still gets its reply.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }

    void setRequestData(const char* data, size_t length);
    const std::vector<char>& getRequestData() const { return m_data; }

    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // The handler's class is not deduced, so a handler inherited from a base class binds as well.
    template <class T>
    void setResponseCallback(T* target, std::type_identity_t<void (T::*)(HttpClient*, HttpResponse*)> handler) {
        static_assert(std::is_base_of_v<Ref, T>, "a response target must be reference-counted");
        if (!target || !handler) {
            bind(nullptr, {});
            return;
        }
        bind(target, [target, handler](HttpClient* client, HttpResponse* response) {
            (target->*handler)(client, response);
        });
    }

protected:
    ~HttpRequest() override = default;

private:
    friend class HttpClient;
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    void bind(Ref* target, Callback callback);
    void deliver(HttpClient* client, HttpResponse* response) const;

    Type m_type = Type::GET;
    std::string m_url;
    std::vector<char> m_data;
    std::string m_tag;
    long m_sentAtFrame = 0;  // the frame clock's count when it was sent
    RefPtr<Ref> m_target;
    Callback m_callback;
};

}  // namespace engine
