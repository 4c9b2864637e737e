// The page's backend: the engine's software renderer on the HTML canvas, the page's input, frames on
// timers at the engine's frame rate (animation frames never fire in a headless browser under virtual
// time, and a hidden tab would stop them).
#include <emscripten.h>

#include <utility>

#include "base/FrameLoop.h"
#include "base/FramePacer.h"
#include "base/PlatformBackend.h"
#include "browser/BrowserInput.h"
#include "browser/HeardEvents.h"
#include "browser/BrowserAudioEngine.h"
#include "browser/CanvasGraphics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/input/EventQueue.h"

namespace engine {

namespace {
// A script run's frames per task: the page stays responsive between batches, and a batch costs no
// virtual time (frames run as fast as they can; web/page.js' --dump-dom readers count on that).
constexpr int kScriptBatchFrames = 600;

// A script run in the page has the virtual clock and the script's input only, as a headless run; but its
// frames come from the page's loop, which holds them while the network works, as a window's do, and it
// shows them on the canvas. So it answers isHeadless() false: the runner must wait frame by frame, never
// inside one (a wait there would never see a reply: replies arrive between the page's tasks).
class BrowserPlatform : public PlatformBackend {
public:
    explicit BrowserPlatform(bool scripted) : m_scripted(scripted) {}

    bool start(const PlatformOptions& o) override {
        // The frame clock, as every run has it: its start and a frame's length each frame.
        Clock::getInstance()->useVirtual(o.clockStartSeconds);
        Director* director = Director::getInstance();
        const Size design = director->getVisibleSize();
        auto g = CanvasGraphics::create(static_cast<int>(design.width), static_cast<int>(design.height));
        if (!g) return false;
        director->setGraphics(std::move(g));
        // A script run records its sound, as a headless one does.
        if (m_scripted)
            AudioEngine::setInstance(std::make_unique<RecordingAudioEngine>());
        else
            AudioEngine::setInstance(std::make_unique<BrowserAudioEngine>());
        if (!m_scripted) listenToPage();
        listHeardEventsIfAsked();
        return true;
    }

    void shutdown() override {
        if (!m_scripted) stopListeningToPage();
    }

    bool isHeadless() const override { return false; }
    // A page cannot be quit by a key, and reads no gamepads.
    bool offers(PlayerControl) const override { return false; }

    // The page's event loop owns the thread, so this never returns: timers run the frames, and when the
    // loop ends the program exits (web/page.js then shows how it ended).
    int runLoop(const std::function<FrameGate()>& perFrame) override {
        m_perFrame = perFrame;
        m_pacer = FramePacer(Clock::realSeconds());
        emscripten_set_main_loop_arg(m_scripted ? scriptTask : gameTick, this, kFramesPerSecond, 1);
        return 0;
    }

private:
    static void gameTick(void* self) { static_cast<BrowserPlatform*>(self)->paceFrames(); }
    static void scriptTask(void* self) { static_cast<BrowserPlatform*>(self)->runBatch(); }

    // Whole frames of the frame clock, as many as real time has made due since the last tick, with the
    // window's catch-up bound after the browser slowed its timers (a busy machine, a background tab).
    void paceFrames() {
        const FramePacer::Due due = m_pacer.due(Clock::realSeconds());
        EventQueue::getInstance()->pushSkip(due.dropped);
        for (long i = 0; i < due.run; ++i) {
            if (!frame()) {
                m_pacer.restart(Clock::realSeconds());  // the time held is not made up
                return;
            }
        }
    }

    // Frames back to back on the virtual clock, which stands still while the network works: the hook
    // holds the frame, the batch ends early, and the next task looks again once the page has delivered
    // what came.
    void runBatch() {
        // Set here, not before the loop starts: the loop's first timing would replace it.
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        for (int i = 0; i < kScriptBatchFrames; ++i)
            if (!frame()) return;
    }

    // One frame, unless the hook holds it (false: no more frames in this task).
    bool frame() {
        const FrameGate gate = m_perFrame ? m_perFrame() : FrameGate::Run;
        if (Platform::quitRequested() || gate == FrameGate::Stop) {
            emscripten_cancel_main_loop();
            emscripten_force_exit(0);
            return false;
        }
        if (gate == FrameGate::Hold) return false;
        if (m_scripted)
            Platform::stepFrame();
        else
            m_presented.step();
        return true;
    }

    bool m_scripted;
    std::function<FrameGate()> m_perFrame;
    FramePacer m_pacer{0};
    PresentedFrames m_presented{"Page: first frame of a scene presented"};
};
}  // namespace

std::unique_ptr<PlatformBackend> makeWindowPlatform() { return std::make_unique<BrowserPlatform>(false); }
// The page's headless backend: the page's build leaves headless/ out (engine/CMakeLists.txt).
std::unique_ptr<PlatformBackend> makeHeadlessPlatform() {
    return std::make_unique<BrowserPlatform>(true);
}

bool windowHasDisplay() { return true; }

}  // namespace engine
