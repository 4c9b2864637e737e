#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AtlasDescription.h"

namespace engine {

// Which description of an atlas this build reads, and with which reader: on the desktop the .plist it is
// named by (native/AtlasDescription.cpp); in the browser, which has no XML reader, the JSON beside it
// (browser/BrowserAtlasSource.cpp).
std::string atlasDescriptionPath(const std::string& plistPath);
std::optional<AtlasDescription> parseAtlasDescription(std::string_view text, const std::string& name);

}  // namespace engine
