#pragma once

#include <SDL.h>

#include <map>

#include "engine/input/Gamepad.h"

namespace engine {

// The game controllers SDL knows (its mapping database), opened as they are plugged in and closed
// as they go. Their buttons, and the left stick as a second D-pad, go into the event queue as the
// gamepad key codes.
class SdlGamepads {
public:
    bool start();  // false (with a log line) when the controller subsystem cannot start
    void stop();
    void handle(const SDL_Event& e);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        GamepadState held;
    };
    void unplug(SDL_JoystickID id);

    bool m_started = false;
    std::map<SDL_JoystickID, Pad> m_pads;
};

}  // namespace engine
