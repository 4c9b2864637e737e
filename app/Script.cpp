#include "app/Script.h"

#include "app/ScriptEncoding.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {
// Longer than any run needs, and small enough to count in frames without overflow.
constexpr double kMaxCount = 1e9;

bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

bool IsCount(const std::string& s, double& out) { return ToNumber(s, out) && out >= 0 && out <= kMaxCount; }

bool IsCoordinate(const std::string& s, double& out) {
    return ToNumber(s, out) && std::fabs(out) <= kMaxTouchCoordinate;
}

bool IsTouchId(const std::string& s, double& out) {
    return ToNumber(s, out) && out >= 0 && out <= 2147483647.0 && out == std::floor(out);
}

bool IsControlName(const std::string& n) {
    static const char* kNames[] = {"up", "left", "right", "down", "fire", "reset", "start", "sound", "more", "close"};
    for (const char* k : kNames)
        if (n == k) return true;
    return false;
}
}  // namespace

bool ScriptReader::readLine(std::string& raw) {
    raw.clear();
    std::streambuf* in = m_in.rdbuf();
    using Traits = std::char_traits<char>;
    for (int ch = in->sbumpc(); ch != Traits::eof(); ch = in->sbumpc()) {
        if (ch == '\n') return true;
        if (ch == '\0' || raw.size() == kMaxScriptLineBytes) {
            m_error = "script line " + std::to_string(m_lineNo + 1) +
                      (ch == '\0' ? ": a NUL byte" : ": longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
            return false;
        }
        raw.push_back(Traits::to_char_type(ch));
    }
    return !raw.empty();  // a last line without its end
}

namespace {
using Words = std::vector<std::string>;
using Kind = ScriptCommand::Kind;
// What a verb makes of its line's words: empty when they are a command it filled in, or why not.
using VerbReader = std::string (*)(const Words& w, ScriptCommand& c);
const std::string kNotACommand = "not a command";

std::string ReadCount(const Words& w, ScriptCommand& c, Kind kind, bool whole) {
    double n = 0;
    if (w.size() != 2 || !IsCount(w[1], n) || (whole && n != std::floor(n))) return kNotACommand;
    c.kind = kind;
    c.number = n;
    return {};
}

std::string ReadKey(const Words& w, ScriptCommand& c) {
    if (w.size() != 3 || (w[1] != "down" && w[1] != "up")) return kNotACommand;
    const bool keyboard = w[0] == "key";
    const engine::KeyInfo* key =
        engine::findKeyByName(w[2], keyboard ? engine::KeySource::Keyboard : engine::KeySource::Gamepad);
    if (!key) return "no " + w[0] + " key named '" + w[2] + "'";
    c.kind = w[1] == "down" ? Kind::KeyDown : Kind::KeyUp;
    c.name = w[2];
    c.key = key->code;
    return {};
}

std::string ReadControl(const Words& w, ScriptCommand& c) {
    double n = 0;
    if (!((w.size() == 2 && IsControlName(w[1])) ||
          (w.size() == 3 && w[1] == "row" && IsCount(w[2], n) && n == std::floor(n))))
        return kNotACommand;
    c.kind = w[0] == "press" ? Kind::Press : w[0] == "release" ? Kind::Release : Kind::Tap;
    c.name = w[1];
    c.number = n;
    return {};
}

std::string ReadTouch(const Words& w, ScriptCommand& c) {
    static const std::pair<const char*, Kind> kPhases[] = {
        {"down", Kind::TouchDown}, {"move", Kind::TouchMove}, {"up", Kind::TouchUp}, {"cancel", Kind::TouchCancel}};
    double n = 0, x = 0, y = 0;
    if (!(w.size() == 4 || (w.size() == 5 && IsTouchId(w[4], n))) || !IsCoordinate(w[2], x) || !IsCoordinate(w[3], y))
        return kNotACommand;
    for (const auto& [word, kind] : kPhases) {
        if (w[1] != word) continue;
        c.kind = kind;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        if (w.size() == 5) c.touch = static_cast<int>(n);
        return {};
    }
    return kNotACommand;
}

std::string ReadFocus(const Words& w, ScriptCommand& c) {
    if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return kNotACommand;
    c.kind = Kind::Focus;
    c.focused = w[1] == "gained";
    return {};
}

std::string ReadClock(const Words& w, ScriptCommand& c) {
    double n = 0;
    if (w.size() != 2 || !ToNumber(w[1], n) || n < 0 || n > kMaxClockSeconds) return kNotACommand;
    c.kind = Kind::Clock;
    c.number = n;
    return {};
}

std::string ReadSeed(const Words& w, ScriptCommand& c) {
    double n = 0;
    if (w.size() != 2 || !ToNumber(w[1], n) || n < 0 || n > kMaxClockSeconds || n != std::floor(n)) return kNotACommand;
    c.kind = Kind::Seed;
    c.number = n;
    return {};
}

std::string ReadHost(const Words& w, ScriptCommand& c) {
    if (w.size() != 2 && w.size() != 3) return kNotACommand;
    const std::optional<std::string> answer = w.size() == 3 ? UnescapeWord(w[2]) : std::string();
    if (!answer) return "a bad %XX in the answer";
    c.kind = Kind::Host;
    c.name = w[1];
    c.answer = *answer;
    return {};
}

// The body itself follows in `body` lines: the command leaves with `body` sized to its length.
std::string ReadReply(const Words& w, ScriptCommand& c) {
    double n = 0, length = 0;
    if (w.size() != 6 || (w[1] != "now" && w[1] != "frame") || !IsCount(w[2], n) || n != std::floor(n) ||
        (w[3] != "ok" && w[3] != "failed") || !IsCount(w[4], length) || length != std::floor(length))
        return kNotACommand;
    const std::optional<std::string> url = UnescapeWord(w[5]);
    if (!url) return "a bad %XX in the address";
    if (length > static_cast<double>(kMaxReplyBytes))
        return "a body longer than " + std::to_string(kMaxReplyBytes) + " bytes";
    c.kind = Kind::Reply;
    c.now = w[1] == "now";
    c.number = n;
    c.focused = w[3] == "ok";
    c.name = *url;
    c.body.resize(static_cast<size_t>(length));
    return {};
}

std::string ReadScene(const Words& w, ScriptCommand& c) {
    double n = 0;
    if (w.size() != 2 || !ToNumber(w[1], n) || n < 0 || n > 10 || n != static_cast<int>(n)) return kNotACommand;
    c.kind = Kind::Scene;
    c.number = n;
    return {};
}

std::string ReadScreenshot(const Words& w, ScriptCommand& c) {
    if (w.size() != 2) return kNotACommand;
    c.kind = Kind::Screenshot;
    c.name = w[1];
    return {};
}

// A verb that takes no words after it.
template <Kind kind>
std::string ReadBare(const Words& w, ScriptCommand& c) {
    if (w.size() != 1) return kNotACommand;
    c.kind = kind;
    return {};
}

const std::pair<const char*, VerbReader> kVerbs[] = {
    {"wait", [](const Words& w, ScriptCommand& c) { return ReadCount(w, c, Kind::Wait, false); }},
    {"frames", [](const Words& w, ScriptCommand& c) { return ReadCount(w, c, Kind::Frames, true); }},
    {"key", ReadKey},
    {"gamepad", ReadKey},
    {"focus", ReadFocus},
    {"press", ReadControl},
    {"release", ReadControl},
    {"tap", ReadControl},
    {"touch", ReadTouch},
    {"clock", ReadClock},
    {"seed", ReadSeed},
    {"offline", ReadBare<Kind::Offline>},
    {"host", ReadHost},
    {"reply", ReadReply},
    {"scene", ReadScene},
    {"background", ReadBare<Kind::Background>},
    {"foreground", ReadBare<Kind::Foreground>},
    {"dump", ReadBare<Kind::Dump>},
    {"screenshot", ReadScreenshot},
    {"quit", ReadBare<Kind::Quit>},
    {"recording", ReadRecordingCommand},
    {"option", ReadRecordingCommand},
    {"state", ReadRecordingCommand},
    {"expect", ReadRecordingCommand},
    {"unanswered", ReadRecordingCommand},
};

std::string ReadCommand(const Words& w, ScriptCommand& c) {
    for (const auto& [verb, read] : kVerbs)
        if (w[0] == verb) return read(w, c);
    return kNotACommand;
}
}  // namespace

std::optional<ScriptCommand> ScriptReader::next() {
    std::string raw;
    while (m_error.empty() && readLine(raw)) {
        const int lineNo = ++m_lineNo;
        std::istringstream words(raw.substr(0, raw.find('#')));
        Words w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        const std::string why = ReadCommand(w, c);
        if (!why.empty()) {
            m_error = "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            return std::nullopt;
        }
        if (c.kind == Kind::Reply || c.kind == Kind::StateFile || c.kind == Kind::StateSetting) {
            const size_t length = c.body.size();
            c.body.clear();
            if (!readBody(length, c.body)) return std::nullopt;
        }
        return c;
    }
    return std::nullopt;
}

// The `body` lines after a reply, until it has its length.
bool ScriptReader::readBody(size_t length, std::vector<char>& body) {
    std::string raw;
    while (body.size() < length) {
        if (!readLine(raw)) {
            if (m_error.empty())
                m_error = "script line " + std::to_string(m_lineNo + 1) + ": the script ends inside a reply's body";
            return false;
        }
        const int lineNo = ++m_lineNo;
        const bool isBody = raw.rfind("body ", 0) == 0;
        if (!isBody || !DecodeBase64(raw.substr(5), body) || body.size() > length) {
            m_error = "script line " + std::to_string(lineNo) + ": " +
                      (isBody ? "a body line that does not fit its reply" : "a reply's body line expected") + ": " + raw;
            return false;
        }
    }
    return true;
}

ScriptJournal ReadScriptJournal(std::istream& in) {
    ScriptJournal journal;
    ScriptReader reader(in);
    for (bool first = true; std::optional<ScriptCommand> c = reader.next(); first = false) {
        if (c->kind == ScriptCommand::Kind::Clock) journal.clock = c->number;
        if (c->kind == ScriptCommand::Kind::Offline) journal.offline = true;
        if (c->kind == ScriptCommand::Kind::Host) journal.hostAnswers.emplace_back(c->name, c->answer);
        if (c->kind == ScriptCommand::Kind::Seed) journal.seeds.push_back(static_cast<long>(c->number));
        if (c->kind == ScriptCommand::Kind::Recording && first) journal.recording = true;
        std::string why = c->kind == ScriptCommand::Kind::Recording && !first ? "a recording names itself in its first line"
                          : IsStateCommand(*c) && !journal.recording    ? "option and state lines need a recording"
                                                                        : AddToState(*c, journal.state);
        if (!why.empty()) {
            journal.error = "script line " + std::to_string(c->line) + ": " + why;
            return journal;
        }
    }
    journal.error = reader.error();
    return journal;
}

std::string CheckScript(std::istream& in) { return ReadScriptJournal(in).error; }
