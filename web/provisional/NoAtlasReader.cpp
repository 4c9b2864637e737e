// No atlas description can be read.
#include "engine/assets/AtlasDescription.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<AtlasDescription> AtlasDescription::parse(std::string_view, const std::string& name) {
    ENGINE_LOG("Atlas %s: no atlas reader in this build yet", name.c_str());
    return std::nullopt;
}

}  // namespace engine
