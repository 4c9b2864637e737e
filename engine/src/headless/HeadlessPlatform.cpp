#include <chrono>
#include <thread>

#include "base/FrameLoop.h"
#include "base/PlatformBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/soft/SoftwareGraphics.h"

namespace engine {

namespace {
// No window, no sound device, a virtual clock that moves only as frames are stepped. It draws with the
// engine's own software renderer, whose pixels are the browser's: nothing of SDL is started.
class HeadlessPlatform : public PlatformBackend {
public:
    bool start(const PlatformOptions& o) override {
        m_realTime = o.realTimeFrames;
        Clock::getInstance()->useVirtual(o.clockStartSeconds);
        Director* director = Director::getInstance();
        const Size design = director->getVisibleSize();
        director->setGraphics(SoftwareGraphics::create(static_cast<int>(design.width), static_cast<int>(design.height)));
        AudioEngine::setInstance(std::make_unique<RecordingAudioEngine>());
        return true;
    }

    void shutdown() override {}

    bool isHeadless() const override { return true; }

    // Nothing arrives from outside: input comes from the caller (a script) between frames. The frames
    // follow one another with no wait but the hold's, asking again every kHoldPollSeconds.
    int runLoop(const std::function<FrameGate()>& perFrame) override {
        if (m_realTime) return runOnRealTime(perFrame);
        while (!Platform::quitRequested()) {
            const FrameGate gate = perFrame ? perFrame() : FrameGate::Run;
            if (gate == FrameGate::Stop) break;
            if (gate == FrameGate::Run)
                Platform::stepFrame();
            else
                std::this_thread::sleep_for(std::chrono::duration<double>(kHoldPollSeconds));
        }
        return 0;
    }

private:
    // The window's loop with nothing to show and no input to wait for.
    static int runOnRealTime(const std::function<FrameGate()>& perFrame) {
        FrameLoopSteps steps;
        steps.now = [] { return Clock::realSeconds(); };
        steps.wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        steps.idle = [] { return false; };
        steps.perFrame = perFrame;
        steps.step = [] { Platform::stepFrame(); };
        steps.woken = [] {};
        return RunFrameLoop(steps);
    }

    bool m_realTime = false;
};
}  // namespace

std::unique_ptr<PlatformBackend> makeHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace engine
