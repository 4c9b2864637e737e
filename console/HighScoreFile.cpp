#include "console/HighScoreFile.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/assets/FileUtils.h"

namespace {

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
using Input = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

// Reads the slots as they come, so a document cut short or broken later still gives the ones before.
// It builds nothing, and the iterative reader keeps no nesting on the call stack.
class SlotReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SlotReader> {
public:
    using Slot = HighScoreFile::Slot;

    SlotReader(const Input& in, std::vector<HighScoreFile::Entry>& slots) : m_in(in), m_slots(slots) {}

    bool Null() { return scalar(Slot::Null, 0); }
    bool Int(int i) { return scalar(Slot::Value, i); }
    bool Uint(unsigned u) { return u <= INT_MAX ? scalar(Slot::Value, static_cast<int32_t>(u)) : Default(); }
    bool Default() { return scalar(Slot::Unreadable, 0); }
    bool Key(const char* name, rapidjson::SizeType length, bool) {
        if (m_depth == 1) m_nextIsScores = !m_sawScores && std::string(name, length) == "HighScore";
        return true;
    }
    bool StartObject() {
        if (m_depth == 0) m_topIsObject = true;
        return open(false);
    }
    bool StartArray() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool topIsObject() const { return m_topIsObject; }
    bool sawScores() const { return m_sawScores; }
    int deepest() const { return m_deepest; }
    // A number that ends where reading broke off may have lost digits.
    void distrustNumberEndingAt(size_t offset) {
        if (m_lastNumberEnd == offset && m_lastNumberSlot < m_slots.size())
            m_slots[m_lastNumberSlot] = {Slot::Unreadable, 0};
    }

private:
    bool inScores() const { return m_inScores && m_depth == 2; }
    bool scalar(Slot kind, int32_t value) {
        if (inScores()) {
            if (kind == Slot::Value) {
                m_lastNumberEnd = m_in.Tell();
                m_lastNumberSlot = m_slots.size();
            }
            m_slots.push_back({kind, value});
        }
        if (m_depth == 1) m_nextIsScores = false;
        return true;
    }
    bool open(bool array) {
        if (inScores()) m_slots.push_back({Slot::Unreadable, 0});
        if (m_depth == 1) {
            m_inScores = array && m_nextIsScores;
            m_sawScores = m_sawScores || m_inScores;
            m_nextIsScores = false;
        }
        m_deepest = std::max(m_deepest, ++m_depth);
        return true;
    }
    bool close() {
        if (--m_depth == 1) m_inScores = false;
        return true;
    }

    const Input& m_in;
    std::vector<HighScoreFile::Entry>& m_slots;
    int m_depth = 0;
    int m_deepest = 0;
    bool m_topIsObject = false;
    bool m_nextIsScores = false;
    bool m_inScores = false;
    bool m_sawScores = false;
    size_t m_lastNumberEnd = SIZE_MAX;
    size_t m_lastNumberSlot = SIZE_MAX;
};

// The reader gives up the whole document at a number past the double range (1e400). Such a number,
// outside strings, is blanked to a string of the same length, so that it costs its own slot alone and
// every offset stays where it was. False when nothing needed it.
bool BlankHugeNumbers(std::string& text) {
    constexpr size_t kSafeDigits = 300;  // fewer plain digits never reach the double range's 10^308
    bool blanked = false;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        bool plain = true;  // digits alone
        while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') {
            plain = plain && (text[end] == '-' || (text[end] >= '0' && text[end] <= '9'));
            ++end;
        }
        const size_t length = end - i;
        if (!plain || length > kSafeDigits) {
            rapidjson::BaseReaderHandler<> ignore;
            rapidjson::Reader reader;
            const std::string token = text.substr(i, length);
            rapidjson::StringStream in(token.c_str());
            if (reader.Parse(in, ignore).Code() == rapidjson::kParseErrorNumberTooBig) {
                text.replace(i, length, '"' + std::string(length - 2, ' ') + '"');
                blanked = true;
            }
        }
        i = end - 1;
    }
    return blanked;
}

}  // namespace

HighScoreFile HighScoreFile::read(const std::string& path) {
    return parse(engine::FileUtils::getInstance()->getStringFromFile(path, kMaxBytes + 1));
}

HighScoreFile HighScoreFile::parse(std::string text) {
    HighScoreFile file;
    file.m_text = std::move(text);
    const bool overCap = file.m_text.size() > kMaxBytes;
    if (overCap) file.m_text.resize(kMaxBytes);  // read as a file cut short there
    if (file.m_text.empty()) return file;

    std::string readable = file.m_text;
    const bool blanked = BlankHugeNumbers(readable);
    rapidjson::MemoryStream bytes(readable.data(), readable.size());
    Input in(bytes);
    SlotReader slots(in, file.m_slots);
    rapidjson::Reader reader;
    rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(in, slots);
    if (!parsed) slots.distrustNumberEndingAt(parsed.Offset());
    // A NUL byte ends the reader's input early; what follows it would be lost on rewriting.
    file.m_whole = parsed && !overCap && !blanked && slots.topIsObject() && slots.deepest() <= kMaxDepth &&
                   std::memchr(file.m_text.data(), '\0', file.m_text.size()) == nullptr;
    file.m_shaped = file.m_whole && slots.sawScores();
    return file;
}

bool HighScoreFile::sound() const {
    return m_shaped && std::none_of(m_slots.begin(), m_slots.end(),
                                    [](const Entry& e) { return e.kind == Slot::Unreadable; });
}

namespace {
std::string Compose(rapidjson::Document& doc, const std::vector<int32_t>& scores) {
    if (!doc.IsObject()) doc.SetObject();
    rapidjson::Value array(rapidjson::kArrayType);
    for (int32_t score : scores) array.PushBack(score, doc.GetAllocator());
    if (doc.HasMember("HighScore"))
        doc["HighScore"] = array;
    else
        doc.AddMember("HighScore", array, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
}  // namespace

std::string HighScoreFile::compose(const std::vector<int32_t>& scores) const {
    rapidjson::Document doc;
    if (m_whole && doc.Parse<kParseFlags>(m_text.data(), m_text.size()).HasParseError()) doc.SetObject();
    return Compose(doc, scores);
}

std::string HighScoreFile::composeAlone(const std::vector<int32_t>& scores) {
    rapidjson::Document doc;
    return Compose(doc, scores);
}
