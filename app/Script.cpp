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

std::optional<ScriptCommand> ScriptReader::next() {
    std::string raw;
    while (m_error.empty() && readLine(raw)) {
        const int lineNo = ++m_lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            m_error = "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            return std::nullopt;
        };
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Quit;
        c.line = lineNo;
        const std::string& verb = w[0];
        double n = 0, x = 0, y = 0;
        if ((verb == "wait" || verb == "frames") && w.size() == 2 && IsCount(w[1], n) &&
            (verb == "wait" || n == std::floor(n))) {
            c.kind = verb == "wait" ? ScriptCommand::Kind::Wait : ScriptCommand::Kind::Frames;
            c.number = n;
        } else if ((verb == "key" || verb == "gamepad") && w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
            const engine::KeyInfo* key = engine::findKeyByName(
                w[2], verb == "key" ? engine::KeySource::Keyboard : engine::KeySource::Gamepad);
            if (!key) return bad("no " + verb + " key named '" + w[2] + "'");
            c.kind = w[1] == "down" ? ScriptCommand::Kind::KeyDown : ScriptCommand::Kind::KeyUp;
            c.name = w[2];
            c.key = key->code;
        } else if (verb == "focus" && w.size() == 2 && (w[1] == "lost" || w[1] == "gained")) {
            c.kind = ScriptCommand::Kind::Focus;
            c.focused = w[1] == "gained";
        } else if ((verb == "press" || verb == "release" || verb == "tap") &&
                   ((w.size() == 2 && IsControlName(w[1])) ||
                    (w.size() == 3 && w[1] == "row" && IsCount(w[2], n) && n == std::floor(n)))) {
            c.kind = verb == "press" ? ScriptCommand::Kind::Press
                     : verb == "release" ? ScriptCommand::Kind::Release
                                         : ScriptCommand::Kind::Tap;
            c.name = w[1];
            c.number = n;
        } else if (verb == "touch" && (w.size() == 4 || (w.size() == 5 && IsTouchId(w[4], n))) &&
                   (w[1] == "down" || w[1] == "move" || w[1] == "up" || w[1] == "cancel") && IsCoordinate(w[2], x) &&
                   IsCoordinate(w[3], y)) {
            c.kind = w[1] == "down" ? ScriptCommand::Kind::TouchDown
                     : w[1] == "move" ? ScriptCommand::Kind::TouchMove
                     : w[1] == "up"   ? ScriptCommand::Kind::TouchUp
                                      : ScriptCommand::Kind::TouchCancel;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
            if (w.size() == 5) c.touch = static_cast<int>(n);
        } else if (verb == "clock" && w.size() == 2 && ToNumber(w[1], n) && n >= 0 && n <= kMaxClockSeconds) {
            c.kind = ScriptCommand::Kind::Clock;
            c.number = n;
        } else if (verb == "seed" && w.size() == 2 && ToNumber(w[1], n) && n >= 0 && n <= kMaxClockSeconds &&
                   n == std::floor(n)) {
            c.kind = ScriptCommand::Kind::Seed;
            c.number = n;
        } else if (verb == "offline" && w.size() == 1) {
            c.kind = ScriptCommand::Kind::Offline;
        } else if (verb == "host" && (w.size() == 2 || w.size() == 3)) {
            const std::optional<std::string> answer = w.size() == 3 ? UnescapeWord(w[2]) : std::string();
            if (!answer) return bad("a bad %XX in the answer");
            c.kind = ScriptCommand::Kind::Host;
            c.name = w[1];
            c.answer = *answer;
        } else if (verb == "reply" && w.size() == 6 && (w[1] == "now" || w[1] == "frame") && IsCount(w[2], n) &&
                   n == std::floor(n) && (w[3] == "ok" || w[3] == "failed") && IsCount(w[4], x) && x == std::floor(x)) {
            const std::optional<std::string> url = UnescapeWord(w[5]);
            if (!url) return bad("a bad %XX in the address");
            if (x > static_cast<double>(kMaxReplyBytes))
                return bad("a body longer than " + std::to_string(kMaxReplyBytes) + " bytes");
            c.kind = ScriptCommand::Kind::Reply;
            c.now = w[1] == "now";
            c.number = n;
            c.focused = w[3] == "ok";
            c.name = *url;
            if (!readBody(static_cast<size_t>(x), c.body)) return std::nullopt;
        } else if (IsRecordingVerb(verb)) {
            if (std::string why = ReadRecordingCommand(w, c); !why.empty()) return bad(why);
            const size_t length = c.body.size();
            c.body.clear();
            if (!readBody(length, c.body)) return std::nullopt;
        } else if (verb == "scene" && w.size() == 2 && ToNumber(w[1], n) && n >= 0 && n <= 10 &&
                   n == static_cast<int>(n)) {
            c.kind = ScriptCommand::Kind::Scene;
            c.number = n;
        } else if (verb == "background" && w.size() == 1) {
            c.kind = ScriptCommand::Kind::Background;
        } else if (verb == "foreground" && w.size() == 1) {
            c.kind = ScriptCommand::Kind::Foreground;
        } else if (verb == "dump" && w.size() == 1) {
            c.kind = ScriptCommand::Kind::Dump;
        } else if (verb == "screenshot" && w.size() == 2) {
            c.kind = ScriptCommand::Kind::Screenshot;
            c.name = w[1];
        } else if (verb == "quit" && w.size() == 1) {
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return bad("not a command");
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
