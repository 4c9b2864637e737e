// The browser reads the JSON form of each atlas, which the asset generator writes beside its .plist.
#include "assets/AtlasSource.h"

namespace engine {

std::string atlasDescriptionPath(const std::string& plistPath) {
    const size_t dot = plistPath.rfind('.');
    const size_t slash = plistPath.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".json";
}

std::optional<AtlasDescription> parseAtlasDescription(std::string_view text, const std::string& name) {
    return AtlasDescription::parseJson(text, name);
}

}  // namespace engine
