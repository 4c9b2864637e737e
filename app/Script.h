#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

#include "engine/input/KeyCode.h"

// One line of a run script.
struct ScriptCommand {
    enum class Kind {
        Wait, Frames, KeyDown, KeyUp, Press, Release, Tap, TouchDown, TouchMove, TouchUp,
        Scene, Background, Foreground, Focus, Dump, Screenshot, Quit
    };
    Kind kind;
    int line = 0;
    double number = 0;     // ms, frames, scene id
    float x = 0, y = 0;    // touch position in design points
    std::string name;      // key, control or file name
    engine::KeyCode key = engine::KeyCode::Unknown;  // key or gamepad button (KeyDown, KeyUp)
    bool focused = false;  // Focus: gained (true) or lost
};

// The longest script line: far beyond any command, and what one line may cost to read.
constexpr size_t kMaxScriptLineBytes = 4096;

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

    std::istream& m_in;
    int m_lineNo = 0;
    std::string m_error;
};

// The whole script read without running it: the first bad line's error line, or empty.
std::string CheckScript(std::istream& in);
