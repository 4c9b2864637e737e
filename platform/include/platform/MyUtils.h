#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

// Stateless helpers: fire-and-forget HTTP requests whose replies reach a handler on the main thread,
// string helpers, and the daily hint refill.
class MyUtils {
public:
    MyUtils() = default;
    ~MyUtils() = default;

    // Not deduced from the handler, so a handler inherited from a base class binds to the target's class.
    template <class T>
    using Handler = std::type_identity_t<void (T::*)(engine::HttpClient*, engine::HttpResponse*)>;

    // The request holds the target until the handler has run, so the caller may let go of it at once.
    template <class T>
    static void getRequest(const char* url, const char* tag, T* target, Handler<T> handler) {
        engine::HttpRequest* request = createRequest(url, engine::HttpRequest::Type::GET);
        request->setResponseCallback(target, handler);
        sendRequest(request, nullptr, tag);
    }
    static void getRequest(const char* url, const char* tag);  // the reply is dropped

    template <class T>
    static void postRequest(const char* url, const char* data, const char* tag, T* target, Handler<T> handler) {
        engine::HttpRequest* request = createRequest(url, engine::HttpRequest::Type::POST);
        request->setResponseCallback(target, handler);
        sendRequest(request, data ? data : "", tag);
    }
    static void postRequest(const char* url, const char* data, const char* tag);  // the reply is dropped

    // Tagged with the file name of the address, which the handler reads back to store the picture.
    template <class T>
    static void downloadImage(const char* url, T* target, Handler<T> handler) {
        try {
            const std::string tag = string_base_name(url ? url : "");
            getRequest(url, tag.c_str(), target, handler);
        } catch (...) {
            ENGINE_LOG("downloadImage: request not sent");
        }
    }

    // The part after the last '/' or '\'; empty when the path ends with a separator.
    static std::string base_name(const std::string& path);
    static std::string string_base_name(const std::string& path);

    // Pieces between delimiters; empty inner pieces count, a trailing delimiter adds none.
    static std::vector<std::string>& split(const std::string& s, char delim, std::vector<std::string>& elems);
    static std::vector<std::string> split(const std::string& s, char delim);

    static std::vector<int>* copyVector(const std::vector<int>* source);  // the caller deletes it
    // Byte-wise conversions, no multi-byte decoding; the caller frees the result with delete[].
    static char* converToCharArr(const wchar_t* s);
    static wchar_t* converToWCharArr(const char* s);
    // Text brought in by a replacement is never searched again.
    static std::string replaceString(std::string subject, const std::string& search, const std::string& replace);

    // The time-outs every request is sent with, in seconds. The whole-exchange limit bounds a server
    // that keeps the read time-out at bay by dripping its reply. Tests lower them to keep fault runs short.
    struct RequestTimeouts {
        int connect = 5;
        int read = 10;
        int transfer = 30;
    };
    static RequestTimeouts requestTimeouts;

    // Refills the hint counter to 3 at most once a calendar day, when it has fallen to 2 or below.
    static void getHintPlus();

private:
    static engine::HttpRequest* createRequest(const char* url, engine::HttpRequest::Type type);
    // Sets the body (POST only, data not null), the tag and the time-outs, sends, and lets go.
    static void sendRequest(engine::HttpRequest* request, const char* data, const char* tag);
};
