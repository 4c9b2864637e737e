// The page's backend: the engine's software renderer on the HTML canvas, the page's input, frames on
// timers at the engine's frame rate (animation frames never fire in a headless browser under virtual
// time, and a hidden tab would stop them).
#include <emscripten.h>

#include <utility>

#include "base/PlatformBackend.h"
#include "browser/BrowserInput.h"
#include "browser/BrowserAudioEngine.h"
#include "browser/CanvasGraphics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The game catches up at most this many frames after the browser slowed its timers (a busy machine, a
// background tab); further behind, the frames are dropped.
constexpr int kMostCatchUpFrames = 15;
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
        if (m_scripted) Clock::getInstance()->useVirtual(o.clockStartSeconds);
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
        m_start = Clock::getInstance()->monotonicSeconds();
        emscripten_set_main_loop_arg(m_scripted ? scriptTask : gameTick, this, kFramesPerSecond, 1);
        return 0;
    }

private:
    static void gameTick(void* self) { static_cast<BrowserPlatform*>(self)->paceFrames(); }
    static void scriptTask(void* self) { static_cast<BrowserPlatform*>(self)->runBatch(); }

    // Whole frames of the frame clock, as many as real time has made due since the last tick.
    void paceFrames() {
        const double now = Clock::getInstance()->monotonicSeconds();
        const long due = static_cast<long>((now - m_start) / kFrameSeconds);
        if (due - m_framesRun > kMostCatchUpFrames) m_framesRun = due - kMostCatchUpFrames;
        while (m_framesRun < due) {
            ++m_framesRun;
            if (!frame()) return;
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
        Director* director = Director::getInstance();
        const unsigned drawn = director->getGraphics()->frameCount();
        Platform::stepFrame();
        // Start-up is measured to this line (scripts/measure-web.sh).
        if (!m_scripted && director->getRunningScene() != m_shown && director->getGraphics()->frameCount() != drawn) {
            m_shown = director->getRunningScene();
            ENGINE_LOG("Page: first frame of a scene presented");
        }
        return true;
    }

    bool m_scripted;
    std::function<FrameGate()> m_perFrame;
    double m_start = 0;
    long m_framesRun = 0;
    const Scene* m_shown = nullptr;  // the scene whose first presented frame was logged last
};
}  // namespace

std::unique_ptr<PlatformBackend> makeWindowPlatform() { return std::make_unique<BrowserPlatform>(false); }
// The page's build leaves headless/ out (engine/CMakeLists.txt); a test program that links it as well
// gets that one, and this gives way.
__attribute__((weak)) std::unique_ptr<PlatformBackend> makeHeadlessPlatform() {
    return std::make_unique<BrowserPlatform>(true);
}

bool windowHasDisplay() { return true; }

}  // namespace engine
