#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Every line checked before anything runs; nullopt with `error` naming the first bad line.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, std::string& error);
