#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RecordingState.h"
#include "engine/input/KeyCode.h"
#include "engine/net/HttpClient.h"

// One line of a run script.
struct ScriptCommand {
    enum class Kind {
        Wait, Frames, KeyDown, KeyUp, Press, Release, Tap, TouchDown, TouchMove, TouchUp, TouchCancel,
        Scene, Background, Foreground, Focus, Dump, Screenshot, Quit,
        Clock, Offline, Host, Reply, Seed,  // a recording's journal
        Recording, Option, StateSetting, StateFile,  // its state section (app/RecordingState.h)
        Expect,  // a line the next dump must print
        Unanswered  // a request the recorded run left in flight
    };
    Kind kind = Kind::Quit;
    int line = 0;
    double number = 0;     // ms, frames, scene id, clock seconds, reply status, seed
    float x = 0, y = 0;    // touch position in design points
    std::string name;      // key, control or file name; host method; reply address; option; setting key
    engine::KeyCode key = engine::KeyCode::Unknown;  // key or gamepad button (KeyDown, KeyUp)
    bool focused = false;  // Focus: gained (true) or lost; Reply: succeeded
    int touch = -1;        // a touch's id; -1 for the script's own finger
    bool now = false;      // Reply: handed over as the line runs, not by the next frame
    std::string answer;    // Host; Option: its value; StateSetting: its type (bool, int, text)
    std::vector<char> body;  // Reply, StateFile, a text StateSetting
};

// The longest script line: far beyond any command, and what one line may cost to read.
constexpr size_t kMaxScriptLineBytes = 4096;
// A recorded reply body is written in `body` lines of this many bytes (4000 base64 characters), and
// may be as long as the HTTP client takes one.
constexpr size_t kReplyChunkBytes = 3000;
constexpr size_t kMaxReplyBytes = engine::HttpClient::kDefaultMaxBodyBytes;
// Far beyond any date a run needs, and still a calendar time the C library can take apart.
constexpr double kMaxClockSeconds = 1e11;
// A touch's coordinates, in design points either way: far off any screen, and a float the recording
// writes back exactly (1e39 would be infinity).
constexpr double kMaxTouchCoordinate = 1e6;

// Reads a run script one command at a time, as its lines arrive, so that a driver can write a command
// and read what it printed before writing the next.
class ScriptReader {
public:
    explicit ScriptReader(std::istream& in) : m_in(in) {}
    // The next command; nullopt at the end of the script, or at a bad line, which error() then names.
    std::optional<ScriptCommand> next();
    const std::string& error() const { return m_error; }

private:
    bool readLine(std::string& raw);  // false at the end or at a line that cannot be a command
    bool readBody(size_t length, std::vector<char>& body);

    std::istream& m_in;
    int m_lineNo = 0;
    std::string m_error;
};

// What a recording declares for the whole run, read before it starts: the frame clock's start,
// whether the network and the host stay untouched, and the host's answers in order.
struct ScriptJournal {
    std::string error;  // the first bad line's error line, or empty
    std::optional<double> clock;
    bool offline = false;
    std::vector<std::pair<std::string, std::string>> hostAnswers;  // method, answer
    std::vector<long> seeds;
    bool recording = false;  // its first command is `recording`: it carries its options and state
    RecordingState state;
};
ScriptJournal ReadScriptJournal(std::istream& in);

// The whole script read without running it: the first bad line's error line, or empty.
std::string CheckScript(std::istream& in);
