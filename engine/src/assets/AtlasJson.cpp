#include <rapidjson/document.h>

#include "assets/AtlasFrame.h"
#include "engine/assets/AtlasDescription.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Iterative: deep nesting costs heap, not stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The numbers of an array of exactly `count` of them; false when missing or malformed.
bool readNumbers(const rapidjson::Value& dict, const char* key, size_t count, float* out) {
    const rapidjson::Value* value = memberOf(dict, key);
    if (!value || !value->IsArray() || value->Size() != count) return false;
    for (const rapidjson::Value& number : value->GetArray()) {
        if (!number.IsNumber()) return false;
        const double d = number.GetDouble();
        if (!isAtlasCoordinate(d)) return false;  // checked before the narrowing, which past float's range is undefined
        *out++ = static_cast<float>(d);
    }
    return true;
}

std::string readFrame(const rapidjson::Value& dict, AtlasDescription::Frame& frame) {
    if (!dict.IsObject()) return "not an object";
    float r[4], offset[2], source[2];
    if (!readNumbers(dict, "frame", 4, r)) return "bad or missing frame";
    if (!readNumbers(dict, "offset", 2, offset)) return "bad or missing offset";
    if (!readNumbers(dict, "sourceSize", 2, source)) return "bad or missing sourceSize";
    const rapidjson::Value* rotated = memberOf(dict, "rotated");
    if (!rotated || !rotated->IsBool()) return "bad or missing rotated";
    return makeAtlasFrame(r, offset, source, rotated->GetBool(), frame);
}

// Empty when the document is an atlas, else why not.
std::string readAtlas(const rapidjson::Document& doc, const std::string& name, AtlasDescription& atlas) {
    if (!doc.IsObject()) return "not an object";
    const rapidjson::Value* frames = memberOf(doc, "frames");
    const rapidjson::Value* metadata = memberOf(doc, "metadata");
    if (!frames || !frames->IsObject() || !metadata || !metadata->IsObject()) return "no frames or metadata";
    const rapidjson::Value* format = memberOf(*metadata, "format");
    if (format && !(format->IsInt() && format->GetInt() == 2)) return "not format 2";
    const rapidjson::Value* texture = memberOf(*metadata, "textureFileName");
    if (!texture || !texture->IsString() || texture->GetStringLength() == 0) return "no textureFileName";
    atlas.textureFileName.assign(texture->GetString(), texture->GetStringLength());

    for (const auto& member : frames->GetObject()) {
        AtlasDescription::Frame frame;
        frame.name.assign(member.name.GetString(), member.name.GetStringLength());
        std::string problem = readFrame(member.value, frame);
        keepAtlasFrame(atlas, std::move(frame), problem, name);
    }
    return {};
}

}  // namespace

std::optional<AtlasDescription> AtlasDescription::parseJson(std::string_view json, const std::string& name) {
    rapidjson::Document doc;
    if (doc.Parse<kParseFlags>(json.data(), json.size()).HasParseError()) {
        ENGINE_LOG("Atlas %s is not JSON", name.c_str());
        return std::nullopt;
    }
    AtlasDescription atlas;
    if (std::string problem = readAtlas(doc, name, atlas); !problem.empty()) {
        ENGINE_LOG("Atlas %s is not an atlas description (%s)", name.c_str(), problem.c_str());
        return std::nullopt;
    }
    return atlas;
}

}  // namespace engine
