#include "base/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "base/FramePacer.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"
#include "engine/render/Graphics.h"

namespace engine {

void PresentedFrames::step() {
    Director* director = Director::getInstance();
    const unsigned drawn = director->getGraphics()->frameCount();
    Platform::stepFrame();
    if (director->getRunningScene() != m_shown && director->getGraphics()->frameCount() != drawn) {
        m_shown = director->getRunningScene();
        ENGINE_LOG("%s", m_line);
    }
}

int RunFrameLoop(const FrameLoopSteps& s) {
    FramePacer pacer(s.now());
    while (!Platform::quitRequested()) {
        // Sleep until the next frame is due; input wakes us at once. While idle (a paused console) the
        // frames change nothing, and waking for each of them is most of what it costs: they run as one
        // batch after a longer sleep, each a frame of the frame clock as ever. Rounded up, so that one
        // wake-up reaches the frame instead of a second one a millisecond short; a rounding error's
        // nanosecond past a whole millisecond does not cost another one.
        const double untilMs = pacer.secondsUntilNext(s.now()) * 1000;
        const bool idle = s.idle() && EventQueue::getInstance()->size() == 0;  // events waiting change things
        const int waitMs = idle ? kIdleWaitMs : static_cast<int>(std::ceil(std::max(0.0, untilMs - 1e-6)));
        s.wait(std::max(1, waitMs));
        const FramePacer::Due due = pacer.due(s.now());
        EventQueue::getInstance()->pushSkip(due.dropped);
        for (long i = 0; i < due.run && !Platform::quitRequested(); ++i) {
            const FrameGate gate = s.perFrame ? s.perFrame() : FrameGate::Run;
            if (gate == FrameGate::Stop) return 0;
            if (gate == FrameGate::Hold) {
                // Waiting for the network: no frame runs, and none is made up afterwards.
                pacer.restart(s.now() + kHoldPollSeconds);
                break;
            }
            s.step();
        }
        s.woken();
    }
    return 0;
}

}  // namespace engine
