#pragma once

#include <cstdint>

namespace engine {

// The one source of time. Real in a window; virtual in headless runs, where only advance() moves it.
class Clock {
public:
    static Clock* getInstance();

    void useVirtual(double wallStartSeconds);
    bool isVirtual() const { return m_virtual; }
    void advance(double seconds);        // virtual clock only
    double monotonicSeconds() const;     // since the clock was set up
    int64_t wallSeconds() const;         // calendar time, seconds since the epoch

private:
    Clock();
    bool m_virtual = false;
    double m_virtualElapsed = 0;
    double m_virtualWallStart = 0;
    double m_realStart = 0;
};

}  // namespace engine
