#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A read-only view of one value in a JsonDocument; valid while the document lives. A default or
// "absent" view (a member that is not there) tests false and reads as every default.
// Member lookup ignores letter case and the first of duplicate keys wins.
class JsonValue {
public:
    JsonValue() = default;

    explicit operator bool() const { return m_value != nullptr; }  // present in the document
    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;

    JsonValue member(const char* key) const;  // absent when missing or when this is not an object
    std::vector<JsonValue> elements() const;  // array elements, or object member values
    // Text only; anything else (or absent) gives the default.
    std::string asString(const std::string& defaultValue = "") const;
    // Integer part toward zero for numbers (clamped to the int range), 1 for true; anything else that
    // is present but not a number reads 0. Absent gives the default.
    int asInt(int defaultValue = 0) const;

    std::string getString(const char* key, const std::string& defaultValue = "") const {
        return member(key).asString(defaultValue);
    }
    int getInt(const char* key, int defaultValue = 0) const { return member(key).asInt(defaultValue); }

private:
    friend class JsonDocument;
    explicit JsonValue(const void* value) : m_value(value) {}
    const void* m_value = nullptr;  // a node of the document's tree; opaque so the parser stays private
};

class JsonDocument {
public:
    static constexpr size_t kDefaultMaxBytes = 4u << 20;

    // Null when the text is not JSON (UTF-8) or is larger than maxBytes; silent, since what a bad
    // document means is the caller's to say. Parsing is iterative: deep nesting cannot exhaust the stack.
    static std::unique_ptr<JsonDocument> parse(const std::string& text, size_t maxBytes = kDefaultMaxBytes);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    JsonValue root() const;

private:
    struct Impl;
    JsonDocument();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
