// The page's backend: the engine's software renderer on the HTML canvas, the page's input, frames on
// timers at the engine's frame rate (animation frames never fire in a headless browser under virtual
// time, and a hidden tab would stop them).
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/FrameLoop.h"
#include "base/FramePacer.h"
#include "base/PlatformBackend.h"
#include "browser/BrowserInput.h"
#include "browser/HeardEvents.h"
#include "browser/BrowserAudioEngine.h"
#include "browser/BrowserGamepads.h"
#include "browser/CanvasGraphics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/input/EventQueue.h"

extern "C" EMSCRIPTEN_KEEPALIVE void brickbox_frames_wake(void* loop);

// Whatever may make a frame due wakes the game's frames: input, the tab shown or hidden, a pad plugged in
// or out, a reply (BrowserFetchWorker calls Module.brickboxWake). In the capture phase, so that no
// handler can hide it; the frames run in a task after the event, once the page's handlers have seen it.
EM_JS(void, brickbox_frames_listen, (void* loop), {
    const wake = () => _brickbox_frames_wake(loop);
    const events = [ "keydown", "keyup", "mousedown", "mousemove", "mouseup", "touchstart", "touchmove", "touchend",
                     "touchcancel", "focus", "blur", "gamepadconnected", "gamepaddisconnected" ];
    events.forEach((name) => window.addEventListener(name, wake, true));
    document.addEventListener("visibilitychange", wake, true);
    Module.brickboxWake = wake;
    Module.brickboxFrames = {run : 0, wakes : 0};
    // Nothing may be due for a long time (a hidden tab): the program lives on without a timer.
    runtimeKeepalivePush();
    Module.brickboxFramesStop = () => {
        events.forEach((name) => window.removeEventListener(name, wake, true));
        document.removeEventListener("visibilitychange", wake, true);
        delete Module.brickboxWake;
    };
});

EM_JS(void, brickbox_frames_stop, (), {
    if (Module.brickboxFramesStop) Module.brickboxFramesStop();
});

EM_JS(int, brickbox_page_hidden, (), { return document.hidden ? 1 : 0; });

// What a wake-up did, for scripts/measure-web.sh and the tests: frames run and wake-ups (a hidden tab's
// too, which run none), since the game began.
EM_JS(void, brickbox_frames_count, (int frames), {
    Module.brickboxFrames.run += frames;
    Module.brickboxFrames.wakes += 1;
});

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
    // A page cannot be quit by a key; it reads gamepads through the Gamepad API.
    bool offers(PlayerControl control) const override { return control == PlayerControl::Gamepads; }

    // The page's event loop owns the thread, so this never returns: timers run the frames, and when the
    // loop ends the program exits (web/page.js then shows how it ended).
    int runLoop(const std::function<FrameGate()>& perFrame) override {
        m_perFrame = perFrame;
        m_pacer = FramePacer(Clock::realSeconds());
        if (m_scripted) {
            emscripten_set_main_loop_arg(scriptTask, this, kFramesPerSecond, 1);
            return 0;
        }
        brickbox_frames_listen(this);
        m_gamepads.listen();
        wake();
        emscripten_unwind_to_js_event_loop();
    }

    // Input or a reply came: the frames due run now, not after an idle sleep.
    void wake() {
        if (m_stopped || (m_timer && !m_sleeping)) return;  // the next frame comes soon anyway
        if (m_timer) emscripten_clear_timeout(m_timer);
        m_sleeping = false;
        m_timer = emscripten_set_timeout(gameTick, 0, this);
    }

private:
    static void gameTick(void* self) { static_cast<BrowserPlatform*>(self)->tick(); }
    static void scriptTask(void* self) { static_cast<BrowserPlatform*>(self)->runBatch(); }

    // As the desktop window's loop: the frames real time has made due, then a sleep until the next one,
    // or, while frames would change nothing, an idle sleep after which they run as one batch; input or a
    // reply ends a sleep early. A hidden tab runs no frame at all, and the time it was hidden is not
    // made up.
    void tick() {
        m_timer = 0;
        if (brickbox_page_hidden()) {
            m_hidden = true;
            brickbox_frames_count(0);
            return;  // shown again, the page wakes us
        }
        if (m_hidden) {
            m_hidden = false;
            m_pacer.restart(Clock::realSeconds());
        }
        const bool padsConnected = m_gamepads.poll();
        const long ran = paceFrames();
        brickbox_frames_count(static_cast<int>(std::max(0L, ran)));
        if (ran < 0) return;  // stopped
        // Pads are polled each frame while one is connected: they tell of no press. Events waiting in the
        // queue change things at the next frame's drain.
        m_sleeping = !padsConnected && Director::getInstance()->isIdle() && EventQueue::getInstance()->size() == 0;
        const double untilMs = m_pacer.secondsUntilNext(Clock::realSeconds()) * 1000;
        const int waitMs = m_sleeping ? kIdleWaitMs : static_cast<int>(std::ceil(std::max(0.0, untilMs - 1e-6)));
        m_timer = emscripten_set_timeout(gameTick, std::max(1, waitMs), this);
    }

    // Whole frames of the frame clock, as many as real time has made due since the last tick, with the
    // window's catch-up bound after the browser slowed its timers (a busy machine). The frames run, or
    // -1 once the program stops.
    long paceFrames() {
        const FramePacer::Due due = m_pacer.due(Clock::realSeconds());
        EventQueue::getInstance()->pushSkip(due.dropped);
        for (long i = 0; i < due.run; ++i) {
            if (!frame()) {
                if (m_stopped) return -1;
                // Held: the time held is not made up, and the hook is asked again a frame later.
                m_pacer.restart(Clock::realSeconds() + 1.0 / kFramesPerSecond);
                return i;
            }
        }
        return due.run;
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
            m_stopped = true;
            if (!m_scripted) {
                brickbox_frames_stop();
                m_gamepads.stop();
            }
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
    bool m_stopped = false;
    bool m_hidden = false;    // the last tick found the tab hidden
    bool m_sleeping = false;  // the timer set is an idle sleep, which input ends early
    long m_timer = 0;         // the next tick's timer, 0 for none
    BrowserGamepads m_gamepads;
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

void brickbox_frames_wake(void* loop) { static_cast<engine::BrowserPlatform*>(loop)->wake(); }
