#pragma once

namespace engine {

// After a stall (a slow disk, a suspended process) at most this many frames run at once to catch up,
// half a second; the rest are dropped as one skip. More than an idle window's sleep between ticks.
inline constexpr long kMaxCatchUpFrames = 30;

// Turns real time into a count of fixed frames: real time decides how many frames run, never how
// long one is.
class FramePacer {
public:
    struct Due {
        long run = 0;      // frames to run now
        long dropped = 0;  // frames past the catch-up bound, never run
    };

    explicit FramePacer(double nowSeconds) : m_next(nowSeconds) {}
    Due due(double nowSeconds);
    double secondsUntilNext(double nowSeconds) const { return m_next - nowSeconds; }
    // Counts from now again: time spent holding the frames is not made up.
    void restart(double nowSeconds) { m_next = nowSeconds; }

private:
    double m_next;  // when the next frame is due
};

}  // namespace engine
