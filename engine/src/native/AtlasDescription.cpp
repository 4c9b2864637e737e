/*
 * Reads a texture atlas description from an XML property list. The document is parsed, its header
 * entries are checked, and then each frame's dict is turned into numbers and passed on to be kept
 * in the atlas. The helpers report trouble as a null element, false or a text saying what is
 * wrong, and an empty text means success. A fault in the header rejects the whole atlas, while a
 * fault in one frame is handed on with that frame and reading continues.
 */
#include "engine/assets/AtlasDescription.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

#include "assets/AtlasFrame.h"
#include "assets/AtlasSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads text of the form `shape`, where '#' stands for a number and every other character must
// appear as it is; whitespace is allowed between the parts. Numbers go to `out` in order.
bool parseShape(std::string_view text, std::string_view shape, float* out) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto skipSpace = [&] {
        while (p < end && isSpace(*p)) ++p;
    };
    // "{ 3, 4 }" fits "{#,#}" and gives 3 and 4, provided both pass isAtlasCoordinate. The
    // caller's array needs room for every '#', and may be partly written when the result is false.
    for (char c : shape) {
        skipSpace();
        if (c != '#') {
            if (p == end || *p != c) return false;
            ++p;
            continue;
        }
        float value = 0;
        // from_chars skips no leading whitespace itself and ignores the locale, so a decimal point
        // is read the same everywhere.
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || !isAtlasCoordinate(value)) return false;
        *out++ = value;
        p = next;
    }
    skipSpace();
    // Anything left over fails the whole text: "{3,4}5" does not pass as "{3,4}".
    return p == end;
}

// The view points into the XML document and is good only while that lives; a missing element or
// one without text gives an empty view.
std::string_view textOf(const XMLElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? std::string_view(t) : std::string_view();
}

// Accepts null and answers false, so callers can test the result of a lookup without checking it
// first.
bool named(const XMLElement* e, const char* name) { return e && std::strcmp(e->Name(), name) == 0; }

// The value element after <key>key</key> in a property-list dict; the first of duplicate keys counts.
const XMLElement* dictValue(const XMLElement* dict, std::string_view key) {
    for (const XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        if (textOf(k) != key) continue;
        const XMLElement* value = k->NextSiblingElement();
        // In a property list a key is followed by its value, so a key straight after this one
        // means that the value is missing.
        return named(value, "key") ? nullptr : value;
    }
    return nullptr;
}

const XMLElement* dictOf(const XMLElement* dict, std::string_view key) {
    const XMLElement* value = dictValue(dict, key);
    return named(value, "dict") ? value : nullptr;
}

// Numbers of a <string> entry in the given shape; false when missing or malformed.
bool readShape(const XMLElement* dict, const char* key, std::string_view shape, float* out) {
    const XMLElement* value = dictValue(dict, key);
    return named(value, "string") && parseShape(textOf(value), shape, out);
}

// Empty when the frame was read, else what is wrong with it.
std::string readFrame(const XMLElement* dict, AtlasDescription::Frame& frame) {
    float r[4], offset[2], source[2];
    if (!readShape(dict, "frame", "{{#,#},{#,#}}", r)) return "bad or missing frame";
    if (!readShape(dict, "offset", "{#,#}", offset)) return "bad or missing offset";
    if (!readShape(dict, "sourceSize", "{#,#}", source)) return "bad or missing sourceSize";
    const XMLElement* rotated = dictValue(dict, "rotated");
    // A property list writes a boolean as an element named true or false, so the element's name is
    // the value and it has no text to read.
    if (!named(rotated, "true") && !named(rotated, "false")) return "bad or missing rotated";
    return makeAtlasFrame(r, offset, source, named(rotated, "true"), frame);
}

// Empty when the document is an atlas, else why not.
std::string readAtlas(const tinyxml2::XMLDocument& doc, const std::string& name, AtlasDescription& atlas) {
    const XMLElement* plist = doc.RootElement();
    const XMLElement* root = named(plist, "plist") ? plist->FirstChildElement() : nullptr;
    if (!named(root, "dict")) return "no plist dict";
    const XMLElement* frames = dictOf(root, "frames");
    const XMLElement* metadata = dictOf(root, "metadata");
    if (!frames || !metadata) return "no frames or metadata";
    const XMLElement* format = dictValue(metadata, "format");
    // A missing format entry is accepted; one that is present must be an integer whose text is
    // exactly "2".
    if (format && !(named(format, "integer") && textOf(format) == "2")) return "not format 2";
    const XMLElement* texture = dictValue(metadata, "textureFileName");
    if (!named(texture, "string") || textOf(texture).empty()) return "no textureFileName";
    // Copied into a string because the atlas outlives the document the view points into.
    atlas.textureFileName = std::string(textOf(texture));

    for (const XMLElement* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        AtlasDescription::Frame frame;
        frame.name = std::string(textOf(key));
        const XMLElement* value = key->NextSiblingElement();
        // A bad frame does not end the loop: its problem goes to keepAtlasFrame with the frame,
        // and the next key is read.
        std::string problem = named(value, "dict") ? readFrame(value, frame) : "not a dict";
        keepAtlasFrame(atlas, std::move(frame), problem, name);
    }
    return {};
}

}  // namespace

std::optional<AtlasDescription> AtlasDescription::parse(std::string_view xml, const std::string& name) {
    tinyxml2::XMLDocument doc;
    // The length is passed because a string_view need not end in a zero byte.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        ENGINE_LOG("Atlas %s is not XML: %s", name.c_str(), doc.ErrorStr());
        return std::nullopt;
    }
    AtlasDescription atlas;
    // On failure the atlas may already hold a texture name; it is dropped here, so callers get a
    // whole description or none.
    if (std::string problem = readAtlas(doc, name, atlas); !problem.empty()) {
        ENGINE_LOG("Atlas %s is not an atlas description (%s)", name.c_str(), problem.c_str());
        return std::nullopt;
    }
    return atlas;
}

}  // namespace engine

namespace engine {

// The property list is itself the description in this build of the function, so the path comes
// back unchanged.
std::string atlasDescriptionPath(const std::string& plistPath) { return plistPath; }

std::optional<AtlasDescription> parseAtlasDescription(std::string_view text, const std::string& name) {
    return AtlasDescription::parse(text, name);
}

}  // namespace engine
