#include "engine/input/KeyCode.h"

#include <strings.h>

#include <iterator>

namespace engine {

namespace {
constexpr KeyInfo kKeys[] = {
    {KeyCode::W, "W", KeySource::Keyboard, 26},
    {KeyCode::A, "A", KeySource::Keyboard, 4},
    {KeyCode::S, "S", KeySource::Keyboard, 22},
    {KeyCode::D, "D", KeySource::Keyboard, 7},
    {KeyCode::K, "K", KeySource::Keyboard, 14},
    {KeyCode::P, "P", KeySource::Keyboard, 19},
    {KeyCode::Q, "Q", KeySource::Keyboard, 20},
    {KeyCode::G, "G", KeySource::Keyboard, 10},
    {KeyCode::R, "R", KeySource::Keyboard, 21},
    {KeyCode::Space, "Space", KeySource::Keyboard, 44},
    {KeyCode::Return, "Return", KeySource::Keyboard, 40},
    {KeyCode::Escape, "Escape", KeySource::Keyboard, 41},
    {KeyCode::Backspace, "Backspace", KeySource::Keyboard, 42},
    {KeyCode::Left, "Left", KeySource::Keyboard, 80},
    {KeyCode::Right, "Right", KeySource::Keyboard, 79},
    {KeyCode::Up, "Up", KeySource::Keyboard, 82},
    {KeyCode::Down, "Down", KeySource::Keyboard, 81},
    {KeyCode::F1, "F1", KeySource::Keyboard, 58},
    {KeyCode::F11, "F11", KeySource::Keyboard, 68},
    {KeyCode::Question, "?", KeySource::Keyboard, 0},
    {KeyCode::Back, "Back", KeySource::Keyboard, 270},  // a phone's back key
    // Every key the table does not name reaches the console as this one, and is recorded so.
    {KeyCode::Other, "Other", KeySource::Keyboard, 0},
    {KeyCode::PadLeft, "dpad-left", KeySource::Gamepad, 0},
    {KeyCode::PadRight, "dpad-right", KeySource::Gamepad, 0},
    {KeyCode::PadUp, "dpad-up", KeySource::Gamepad, 0},
    {KeyCode::PadDown, "dpad-down", KeySource::Gamepad, 0},
    {KeyCode::PadA, "a", KeySource::Gamepad, 0},
    {KeyCode::PadStart, "start", KeySource::Gamepad, 0},
    {KeyCode::PadBack, "back", KeySource::Gamepad, 0},
};
}  // namespace

const KeyInfo* findKeyByName(const std::string& name, KeySource source) {
    for (const KeyInfo& k : kKeys)
        if (k.source == source && strcasecmp(k.name, name.c_str()) == 0) return &k;
    return nullptr;
}

KeyCode keyOfScanCode(int scanCode) {
    if (scanCode == 0) return KeyCode::Other;
    for (const KeyInfo& k : kKeys)
        if (k.scanCode == scanCode) return k.code;
    return KeyCode::Other;
}

const char* keyName(KeyCode code) {
    for (const KeyInfo& k : kKeys)
        if (k.code == code) return k.name;
    return "";
}

}  // namespace engine
