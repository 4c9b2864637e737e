#pragma once

#include <string>

namespace engine {

// The keys and gamepad buttons the engine reports. Keyboard keys are read by their position, so a
// key keeps its place on every layout.
enum class KeyCode {
    Unknown,
    W, A, S, D, K, P, Q, G, R, Space, Return, Escape, Backspace, Back,
    Left, Right, Up, Down, F1, F11,
    Question,  // the '?' character, wherever the layout puts it
    PadLeft, PadRight, PadUp, PadDown, PadA, PadStart, PadBack,
    Other
};

enum class KeySource { Keyboard, Gamepad };

struct KeyInfo {
    KeyCode code;
    const char* name;  // as scripts spell it (in any case)
    KeySource source;
    int scanCode;      // the key's position: its USB HID usage (as SDL numbers it); 0 for none
};

// The one table of keys: platforms read scan codes from it, scripts names, the console codes.
const KeyInfo* findKeyByName(const std::string& name, KeySource source);  // null if unknown
KeyCode keyOfScanCode(int scanCode);  // Other for a key not in the table
const char* keyName(KeyCode code);    // "" for one not in the table

}  // namespace engine
