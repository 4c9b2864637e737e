#include "engine/json/JsonReader.h"

#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Iterative: a hostile document nested a million deep costs heap, not stack. Text must be UTF-8.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

const rapidjson::Value* node(const void* value) { return static_cast<const rapidjson::Value*>(value); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const rapidjson::Value& name, const char* key, size_t keyLength) {
    if (name.GetStringLength() != keyLength) return false;
    const char* s = name.GetString();
    for (size_t i = 0; i < keyLength; ++i)
        if (lower(s[i]) != lower(key[i])) return false;
    return true;
}

int clampToInt(double d) {
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(d));
}

}  // namespace

bool JsonValue::isNull() const { return m_value && node(m_value)->IsNull(); }
bool JsonValue::isObject() const { return m_value && node(m_value)->IsObject(); }
bool JsonValue::isArray() const { return m_value && node(m_value)->IsArray(); }
bool JsonValue::isString() const { return m_value && node(m_value)->IsString(); }
bool JsonValue::isNumber() const { return m_value && node(m_value)->IsNumber(); }

JsonValue JsonValue::member(const char* key) const {
    if (!key || !isObject()) return {};
    size_t keyLength = std::strlen(key);
    for (const auto& m : node(m_value)->GetObject())
        if (equalsIgnoringCase(m.name, key, keyLength)) return JsonValue(&m.value);
    return {};
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> out;
    if (isArray()) {
        for (const auto& v : node(m_value)->GetArray()) out.push_back(JsonValue(&v));
    } else if (isObject()) {
        for (const auto& m : node(m_value)->GetObject()) out.push_back(JsonValue(&m.value));
    }
    return out;
}

std::string JsonValue::asString(const std::string& defaultValue) const {
    if (!isString()) return defaultValue;
    const rapidjson::Value& v = *node(m_value);
    return std::string(v.GetString(), v.GetStringLength());
}

int JsonValue::asInt(int defaultValue) const {
    if (!m_value) return defaultValue;
    const rapidjson::Value& v = *node(m_value);
    if (v.IsBool()) return v.GetBool() ? 1 : 0;
    if (!v.IsNumber()) return 0;
    if (v.IsDouble()) return clampToInt(v.GetDouble());
    if (v.IsInt64()) {
        int64_t i = v.GetInt64();
        return i > INT_MAX ? INT_MAX : i < INT_MIN ? INT_MIN : static_cast<int>(i);
    }
    return INT_MAX;  // an unsigned 64-bit value beyond the signed range
}

struct JsonDocument::Impl {
    rapidjson::Document document;
};

JsonDocument::JsonDocument() : m_impl(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

std::unique_ptr<JsonDocument> JsonDocument::parse(const std::string& text, size_t maxBytes) {
    if (text.size() > maxBytes) return nullptr;
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    rapidjson::Document& d = doc->m_impl->document;
    d.Parse<kParseFlags>(text.data(), text.size());
    if (d.HasParseError()) return nullptr;
    return doc;
}

JsonValue JsonDocument::root() const {
    return JsonValue(static_cast<const rapidjson::Value*>(&m_impl->document));
}

}  // namespace engine
