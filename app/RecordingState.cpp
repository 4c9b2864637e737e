#include "app/RecordingState.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "app/Script.h"
#include "app/ScriptEncoding.h"
#include "engine/net/HttpClient.h"

namespace {
using Kind = ScriptCommand::Kind;
using Row = engine::SettingsStore::Row;

const char* const kOptionNames[] = {"config-url", "backup-url", "selector"};
constexpr char kHighScoreFile[] = "HighScore.json";
constexpr char kIconFolder[] = "icons/";
// A file name the file systems of the data folder can hold.
constexpr size_t kMaxFileNameBytes = 255;

const char* TypeWord(Row::Type type) {
    return type == Row::Type::Flag ? "bool" : type == Row::Type::Integer ? "int" : "text";
}

bool ToWhole(const std::string& s, double low, double high, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && out >= low && out <= high;
}

bool IsIcon(const std::string& path) {
    return path.rfind(kIconFolder, 0) == 0 && path.size() > sizeof kIconFolder - 1;
}

// Why a path of the state is not one a replay may write, or empty.
std::string PathProblem(const std::string& path) {
    bool leaves = path.empty() || path[0] == '/';
    for (size_t at = 0; !leaves && at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        leaves = part.empty() || part == "." || part == ".." || part.size() > kMaxFileNameBytes;
        at = end + 1;
    }
    const bool odd = std::any_of(path.begin(), path.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '\\';
    });
    if (leaves || odd) return "a path that leaves the data folder";
    if (path != kHighScoreFile && (!IsIcon(path) || path.find('/', sizeof kIconFolder - 1) != std::string::npos))
        return "not a file of the data folder's state";
    return {};
}

size_t FileCap(const std::string& path) { return IsIcon(path) ? kMaxStateIconBytes : kMaxStateHighScoreBytes; }

std::string TooLong(size_t cap) { return "longer than its cap of " + std::to_string(cap) + " bytes"; }

std::string ReadOption(const std::vector<std::string>& w, ScriptCommand& c) {
    if (w.size() != 3 || std::none_of(std::begin(kOptionNames), std::end(kOptionNames),
                                      [&](const char* name) { return w[1] == name; }))
        return "not an option a recording carries";
    const std::optional<std::string> value = UnescapeWord(w[2]);
    if (!value) return "a bad %XX in the value";
    if (value->size() > kMaxStateWordBytes) return "a value " + TooLong(kMaxStateWordBytes);
    if (w[1] == "selector" && *value != "on" && *value != "off") return "the selector is on or off";
    c.kind = Kind::Option;
    c.name = w[1];
    c.answer = *value;
    return {};
}

std::string ReadSetting(const std::vector<std::string>& w, ScriptCommand& c) {
    const std::optional<std::string> key = w.size() == 5 ? UnescapeWord(w[3]) : std::nullopt;
    if (!key || key->empty()) return "not a setting";
    if (key->size() > kMaxStateWordBytes) return "a key " + TooLong(kMaxStateWordBytes);
    long long n = 0;
    const bool flag = w[2] == "bool", integer = w[2] == "int", text = w[2] == "text";
    if ((flag && !ToWhole(w[4], 0, 1, n)) || (integer && !ToWhole(w[4], -2147483648.0, 2147483647.0, n)) ||
        (text && !ToWhole(w[4], 0, 1e15, n)) || !(flag || integer || text))
        return "not a setting";
    if (text && static_cast<size_t>(n) > kMaxStateSettingsBytes) return "a text " + TooLong(kMaxStateSettingsBytes);
    c.kind = Kind::StateSetting;
    c.name = *key;
    c.answer = w[2];
    c.number = text ? 0 : static_cast<double>(n);
    if (text) c.body.resize(static_cast<size_t>(n));
    return {};
}

std::string ReadFile(const std::vector<std::string>& w, ScriptCommand& c) {
    const std::optional<std::string> path = w.size() == 4 ? UnescapeWord(w[2]) : std::nullopt;
    long long n = 0;
    if (!path || !ToWhole(w[3], 0, 1e15, n)) return "not a file of the state";
    if (std::string problem = PathProblem(*path); !problem.empty()) return problem;
    if (static_cast<size_t>(n) > FileCap(*path)) return *path + " " + TooLong(FileCap(*path));
    c.kind = Kind::StateFile;
    c.name = *path;
    c.body.resize(static_cast<size_t>(n));
    return {};
}
}  // namespace

size_t RecordingState::settingsBytes() const {
    size_t total = 0;
    for (const Row& row : settings) total += row.key.size() + (row.type == Row::Type::Text ? row.text.size() : 8);
    return total;
}

bool RecordingState::holds(const std::string& path) const {
    return std::any_of(files.begin(), files.end(), [&](const File& f) { return f.path == path; });
}

std::string ReadRecordingCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    if (w[0] == "option") return ReadOption(w, c);
    if (w[0] == "state" && w.size() > 1 && w[1] == "setting") return ReadSetting(w, c);
    if (w[0] == "state" && w.size() > 1 && w[1] == "file") return ReadFile(w, c);
    if (w[0] == "unanswered" && w.size() == 2) {
        const std::optional<std::string> url = UnescapeWord(w[1]);
        if (!url) return "a bad %XX in the address";
        c.kind = Kind::Unanswered;
        c.name = *url;
        return {};
    }
    if (w[0] == "expect" && w.size() <= 2) {
        const std::optional<std::string> line = w.size() == 2 ? UnescapeWord(w[1]) : std::string();
        if (!line) return "a bad %XX in the line";
        c.kind = Kind::Expect;
        c.answer = *line;
        return {};
    }
    long long version = 0;
    if (w[0] != "recording" || w.size() != 2 || !ToWhole(w[1], 0, 1e9, version)) return "not a command";
    if (version != kRecordingFormat)
        return "a recording of format " + w[1] + "; this program replays format " + std::to_string(kRecordingFormat);
    c.kind = Kind::Recording;
    c.number = static_cast<double>(version);
    return {};
}

bool IsStateCommand(const ScriptCommand& c) {
    return c.kind == Kind::Option || c.kind == Kind::StateSetting || c.kind == Kind::StateFile;
}

std::string AddToState(const ScriptCommand& c, RecordingState& state) {
    if (c.kind == Kind::Option) {
        state.options.emplace_back(c.name, c.answer);
        return {};
    }
    if (c.kind == Kind::StateSetting) {
        Row row{c.name, c.answer == "bool" ? Row::Type::Flag : c.answer == "int" ? Row::Type::Integer : Row::Type::Text,
                static_cast<int>(c.number), std::string(c.body.begin(), c.body.end())};
        state.settings.push_back(std::move(row));
        if (state.settingsBytes() > kMaxStateSettingsBytes)
            return "the settings pass their cap of " + std::to_string(kMaxStateSettingsBytes) + " bytes";
        return {};
    }
    if (c.kind == Kind::Unanswered) state.unanswered.push_back(c.name);
    if (c.kind != Kind::StateFile) return {};
    if (state.holds(c.name)) return c.name + " twice";
    state.files.push_back({c.name, c.body});
    size_t icons = 0, iconBytes = 0;
    for (const RecordingState::File& f : state.files)
        if (IsIcon(f.path)) {
            ++icons;
            iconBytes += f.bytes.size();
        }
    if (icons > kMaxStateIcons) return "more than " + std::to_string(kMaxStateIcons) + " icons";
    if (iconBytes > kMaxStateIconsBytes)
        return "the icons pass their cap of " + std::to_string(kMaxStateIconsBytes) + " bytes";
    return {};
}

bool StartsAsRecording(std::istream& in) {
    ScriptReader reader(in);
    const std::optional<ScriptCommand> first = reader.next();
    return first && first->kind == Kind::Recording;
}

void TakeRecordedOptions(const RecordingState& state, Options& options) {
    for (const auto& [name, value] : state.options) {
        std::string& chosen = name == "config-url" ? options.configUrl
                              : name == "backup-url" ? options.backupUrl
                                                     : options.selector;
        if (chosen.empty()) chosen = value;
    }
}

namespace {
void AppendBody(std::string& out, const char* data, size_t size) {
    for (size_t at = 0; at < size; at += kReplyChunkBytes)
        out += "body " + EncodeBase64(data + at, std::min(kReplyChunkBytes, size - at)) + "\n";
}
}  // namespace

std::string StateLines(const RecordingState& state) {
    std::string out;
    for (const auto& [name, value] : state.options) out += "option " + name + " " + EscapeWord(value) + "\n";
    for (const Row& row : state.settings) {
        out += std::string("state setting ") + TypeWord(row.type) + " " + EscapeWord(row.key) + " ";
        if (row.type != Row::Type::Text) {
            out += std::to_string(row.number) + "\n";
            continue;
        }
        out += std::to_string(row.text.size()) + "\n";
        AppendBody(out, row.text.data(), row.text.size());
    }
    for (const RecordingState::File& f : state.files) {
        out += "state file " + EscapeWord(f.path) + " " + std::to_string(f.bytes.size()) + "\n";
        AppendBody(out, f.bytes.data(), f.bytes.size());
    }
    return out;
}

std::string ExpectLines(const std::string& dump) {
    std::string out;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) out += line.empty() ? "expect\n" : "expect " + EscapeWord(line) + "\n";
    return out;
}

namespace {
std::string FrameOf(const std::string& dump) {
    const size_t at = dump.find("frame=");
    return at == std::string::npos ? "?" : dump.substr(at + 6, dump.find(' ', at) - at - 6);
}
}  // namespace

std::string DumpDifference(const std::string& shown, const std::string& expected) {
    if (shown == expected) return {};
    std::istringstream got(shown), want(expected);
    std::string a, b;
    while (std::getline(got, a) && std::getline(want, b) && a == b) {}
    return "the replay left the track: its dump at frame " + FrameOf(shown) + " differs from the recorded one at frame " +
           FrameOf(expected) + ": '" + a + "' where the recording shows '" + b + "'";
}

std::string UnansweredLines() {
    std::string out;
    for (const engine::HttpClient::InFlight& request : engine::HttpClient::getInstance()->inFlight())
        out += "unanswered " + EscapeWord(request.url) + "\n";
    return out;
}

std::vector<std::string> RequestsOffTheTrack(const RecordingState& state) {
    std::vector<std::string> left = state.unanswered, lines;
    for (const engine::HttpClient::InFlight& request : engine::HttpClient::getInstance()->inFlight()) {
        const auto recorded = std::find(left.begin(), left.end(), request.url);
        if (recorded != left.end()) {
            left.erase(recorded);
            continue;
        }
        lines.push_back("the replay left the track at frame " + std::to_string(request.sentAtFrame) + ": the request to " +
                        request.url + " has no recorded reply");
    }
    return lines;
}
