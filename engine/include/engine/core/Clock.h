#pragma once

#include <cstdint>

namespace engine {

// The one source of time: the frame clock. Once a platform has started, the elapsed time and the wall
// clock move only as frames run (start + frames/60), in a window as headless; realSeconds() is only
// for pacing the frames against real time.
class Clock {
public:
    static Clock* getInstance();

    void useVirtual(double wallStartSeconds);
    bool isVirtual() const { return m_virtual; }
    void advance(double seconds);        // virtual clock only
    double monotonicSeconds() const;     // since the clock was set up
    int64_t wallSeconds() const;         // calendar time, seconds since the epoch
    static double realSeconds();         // a steady real clock, for pacing only

private:
    Clock();
    bool m_virtual = false;
    double m_virtualElapsed = 0;
    double m_virtualWallStart = 0;
    double m_realStart = 0;
};

}  // namespace engine
