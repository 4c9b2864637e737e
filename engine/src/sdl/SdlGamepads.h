#pragma once

#include <SDL.h>

#include <map>
#include <set>

#include "engine/input/KeyCode.h"

namespace engine {

// The game controllers SDL knows (its mapping database), opened as they are plugged in and closed
// as they go. Their buttons, and the left stick as a second D-pad, go into the event queue as the
// gamepad key codes.
class SdlGamepads {
public:
    // How far the stick must lean to press a direction, and how far back to release it, of 32767.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 12000;

    bool start();  // false (with a log line) when the controller subsystem cannot start
    void stop();
    void handle(const SDL_Event& e);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        int stickX = 0, stickY = 0;  // -1, 0, +1: the direction the stick holds on each axis
        std::set<KeyCode> buttons;   // buttons held down
    };
    static void stick(int& held, int value, KeyCode negative, KeyCode positive);
    void unplug(SDL_JoystickID id);

    bool m_started = false;
    std::map<SDL_JoystickID, Pad> m_pads;
};

}  // namespace engine
