#include "store/StoredSetting.h"

#include <charconv>
#include <climits>

namespace engine {

namespace {

std::optional<long long> parseInteger(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int clampToInt(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace

const char* StoredSetting::nameOf(Type type) {
    switch (type) {
        case Type::Flag: return "bool";
        case Type::Integer: return "int";
        case Type::Text: break;
    }
    return "text";
}

std::optional<StoredSetting::Type> StoredSetting::typeNamed(std::string_view name) {
    for (Type type : {Type::Flag, Type::Integer, Type::Text})
        if (name == nameOf(type)) return type;
    return std::nullopt;
}

bool StoredSetting::asFlag(bool defaultValue) const {
    if (type != Type::Text) return number != 0;
    if (text == "true") return true;
    if (text == "false") return false;
    auto parsed = parseInteger(text);
    return parsed ? *parsed != 0 : defaultValue;
}

int StoredSetting::asInteger(int defaultValue) const {
    if (type != Type::Text) return clampToInt(number);
    auto parsed = parseInteger(text);
    return parsed ? clampToInt(*parsed) : defaultValue;
}

std::string StoredSetting::asText() const {
    if (type == Type::Flag) return number != 0 ? "true" : "false";
    if (type == Type::Integer) return std::to_string(number);
    return text;
}

SettingsStore::Row StoredSetting::asRow(std::string key) const {
    using RowType = SettingsStore::Row::Type;
    const RowType rowType = type == Type::Flag ? RowType::Flag : type == Type::Integer ? RowType::Integer : RowType::Text;
    return {std::move(key), rowType, type == Type::Text ? 0 : asInteger(0), type == Type::Text ? text : std::string()};
}

}  // namespace engine
