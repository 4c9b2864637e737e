#pragma once

#include <functional>

#include "engine/base/Platform.h"

namespace engine {

inline constexpr int kIdleWaitMs = 250;  // how long an idle window sleeps before running the frames due
inline constexpr double kHoldPollSeconds = 0.001;  // how often a held frame asks again (replies in flight)

// What the window's frame loop does outside itself: its clock, its sleep, its frames.
struct FrameLoopSteps {
    std::function<double()> now;        // real time, in seconds
    std::function<void(int ms)> wait;   // sleeps up to `ms` (at least 1), less when input comes, and hands it on
    std::function<bool()> idle;         // whether frames would change nothing
    std::function<FrameGate()> perFrame;  // asked before each frame; empty: always Run
    std::function<void()> step;         // runs one frame
    std::function<void()> woken;        // after each wake-up's frames
};

// One frame (Platform::stepFrame) of a backend that shows its frames, logging `line` when a scene's
// first frame is presented: start-up is measured to that line (scripts/measure*.sh).
class PresentedFrames {
public:
    explicit PresentedFrames(const char* line) : m_line(line) {}
    void step();

private:
    const char* m_line;
    const void* m_shown = nullptr;  // the scene whose first presented frame was logged last
};

// Fixed frames, as many as real time asks for, until a quit is asked for or `perFrame` answers Stop.
// While it answers Hold no frame runs, it asks again every kHoldPollSeconds, and the time held is not
// made up afterwards.
int RunFrameLoop(const FrameLoopSteps& s);

}  // namespace engine
