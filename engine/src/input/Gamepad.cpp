#include "engine/input/Gamepad.h"

namespace engine {

void GamepadState::button(KeyCode key, bool down, const Send& send) {
    if (down ? m_buttons.insert(key).second : m_buttons.erase(key) > 0) send(key, down);
}

void GamepadState::releaseAll(const Send& send) {
    axis(m_stickX, 0, KeyCode::PadLeft, KeyCode::PadRight, send);
    axis(m_stickY, 0, KeyCode::PadUp, KeyCode::PadDown, send);
    for (KeyCode key : m_buttons) send(key, false);
    m_buttons.clear();
}

void GamepadState::axis(int& held, int value, KeyCode negative, KeyCode positive, const Send& send) {
    // Two thresholds, so that a stick resting near one does not press and release on every tremor.
    int now = held;
    if (value <= -kStickPress) now = -1;
    else if (value >= kStickPress) now = 1;
    else if (value > -kStickRelease && value < kStickRelease) now = 0;
    if (now == held) return;
    if (held != 0) send(held < 0 ? negative : positive, false);
    held = now;
    if (held != 0) send(held < 0 ? negative : positive, true);
}

}  // namespace engine
