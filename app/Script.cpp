#include "app/Script.h"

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

bool IsControlName(const std::string& n) {
    static const char* kNames[] = {"left", "right", "down", "fire", "reset", "start", "sound", "more", "close"};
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
        ScriptCommand c{ScriptCommand::Kind::Quit, lineNo, 0, 0, 0, {}, engine::KeyCode::Unknown, false};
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
        } else if (verb == "touch" && w.size() == 4 && (w[1] == "down" || w[1] == "move" || w[1] == "up") &&
                   ToNumber(w[2], x) && ToNumber(w[3], y)) {
            c.kind = w[1] == "down" ? ScriptCommand::Kind::TouchDown
                     : w[1] == "move" ? ScriptCommand::Kind::TouchMove
                                      : ScriptCommand::Kind::TouchUp;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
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

std::string CheckScript(std::istream& in) {
    ScriptReader reader(in);
    while (reader.next()) {
    }
    return reader.error();
}
