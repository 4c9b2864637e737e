#pragma once

#include <map>

#include "engine/input/Gamepad.h"

namespace engine {

// The pads the browser reads through the Gamepad API, polled once a frame while one is connected (the
// API tells of pads coming and going, never of their buttons). Their buttons, and the left stick as a
// second D-pad, reach the event queue as the gamepad key codes, through the engine's one pad table.
class BrowserGamepads {
public:
    void listen();  // from now on a pad plugged in is polled
    void stop();    // every pad let go, none polled
    // Reads every connected pad; false when none is connected (then no frame needs to poll).
    bool poll();

private:
    std::map<int, GamepadState> m_pads;  // by the browser's index of the pad
};

}  // namespace engine
