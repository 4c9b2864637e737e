#pragma once

#include <functional>
#include <set>

#include "engine/input/KeyCode.h"

namespace engine {

// A gamepad's readings as the gamepad key codes, the same on every platform: the D-pad and the left
// stick are directions, A fires, Start starts and pauses, Back resets.

// How far the left stick must lean to press a direction, and how far back to release it, of kStickFull.
inline constexpr int kStickFull = 32767;
inline constexpr int kStickPress = 16000;
inline constexpr int kStickRelease = 12000;

// The buttons read, numbered as SDL's game controller layout and the browser's standard gamepad
// mapping number them: both lay out one common pad.
struct PadButton {
    KeyCode key;
    int sdlButton;       // SDL_GameControllerButton
    int standardButton;  // index into a standard-mapped Gamepad's buttons
};
inline constexpr PadButton kPadButtons[] = {
    {KeyCode::PadA, 0, 0},      {KeyCode::PadBack, 4, 8},   {KeyCode::PadStart, 6, 9},  {KeyCode::PadUp, 11, 12},
    {KeyCode::PadDown, 12, 13}, {KeyCode::PadLeft, 13, 14}, {KeyCode::PadRight, 14, 15},
};

// One pad's held controls: each change of what it holds reaches `send` as one press or release.
class GamepadState {
public:
    using Send = std::function<void(KeyCode key, bool down)>;

    void button(KeyCode key, bool down, const Send& send);
    // The left stick's axes, -kStickFull (left, up) to kStickFull (right, down).
    void stickX(int value, const Send& send) { axis(m_stickX, value, KeyCode::PadLeft, KeyCode::PadRight, send); }
    void stickY(int value, const Send& send) { axis(m_stickY, value, KeyCode::PadUp, KeyCode::PadDown, send); }
    // The pad is gone: nothing stays pressed by it.
    void releaseAll(const Send& send);

private:
    static void axis(int& held, int value, KeyCode negative, KeyCode positive, const Send& send);

    int m_stickX = 0, m_stickY = 0;  // -1, 0, +1: the direction the stick holds on each axis
    std::set<KeyCode> m_buttons;     // buttons held down
};

}  // namespace engine
