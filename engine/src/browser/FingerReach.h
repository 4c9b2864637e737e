#pragma once

#include <map>

#include "engine/core/Geometry.h"

namespace engine {

// A finger on a touch screen covers more than the small buttons a design for the mouse draws: a button
// answers a finger anywhere within a square of a given side around its centre (the button's own
// picture still answering as it always did), the nearest button winning where two squares meet. A
// finger that lands so is taken to the button's centre, and its later points move with it, so that a
// finger resting off the button stays on it. The look of nothing changes.
class FingerReach {
public:
    // The side of that square on the page: the size of target a phone's guidelines ask for.
    static constexpr double kSideCssPixels = 48;

    // Where a finger put down at a design point presses; reach: the square's side in design points.
    Vec2 began(int finger, const Vec2& at, float reach);
    // The same finger's later points.
    Vec2 followed(int finger, const Vec2& at) const;
    void ended(int finger) { m_shifts.erase(finger); }

private:
    std::map<int, Vec2> m_shifts;  // for each finger taken to a button, from where it is to the centre
};

}  // namespace engine
