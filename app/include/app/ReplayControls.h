#pragma once

#include <functional>

#include "engine/base/Platform.h"
#include "engine/input/KeyCode.h"

// A recording played in a window (--replay): the player's own keys drive the playing instead of the
// game, as the key legend lists them: Space or P pause and go on, Right runs one frame while paused, Up
// and Down double and halve the speed between the recorded one and kFastest times it. At the recording's
// end the picture stays, paused, until the window is closed.
class ReplayControls {
public:
    static constexpr int kFastest = 16;

    void key(engine::KeyCode key);
    // Before each frame of the window's loop: runs `frame`'s gate (the script's) as many times as the
    // speed asks, the extra frames run here; holds while paused, and for good once `ended` says so.
    engine::FrameGate gate(const std::function<engine::FrameGate()>& frame, const std::function<bool()>& ended);

    bool paused() const { return m_paused; }
    int speed() const { return m_speed; }

private:
    bool m_paused = false;
    bool m_stepOne = false;
    bool m_endSaid = false;
    int m_speed = 1;
};
