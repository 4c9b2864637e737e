// The atlas description, XML and JSON: any text either parses into frames or is refused, without reading
// outside the input.
#include <string_view>

#include "engine/assets/AtlasDescription.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::silenceLog(), true);
    (void)once;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AtlasDescription::parse(text, "fuzz");
    engine::AtlasDescription::parseJson(text, "fuzz");
    return 0;
}
