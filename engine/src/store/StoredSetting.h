#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace engine {

// One kept setting as the stores hold it, and the conversions a read of another type makes: integers and
// flags into each other (non-zero is true), either into decimal or "true"/"false" text, text into a number
// or flag when it spells one (otherwise the default).
struct StoredSetting {
    enum class Type { Flag, Integer, Text };

    Type type = Type::Text;
    long long number = 0;  // flags and integers
    std::string text;

    static const char* nameOf(Type type);  // "bool", "int", "text": the names the stores write
    static std::optional<Type> typeNamed(std::string_view name);

    bool asFlag(bool defaultValue) const;
    int asInteger(int defaultValue) const;
    std::string asText() const;
    SettingsStore::Row asRow(std::string key) const;  // as the public catalogue of rows gives it
};

}  // namespace engine
