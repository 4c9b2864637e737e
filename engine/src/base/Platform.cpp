#include "engine/base/Platform.h"

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/PlatformBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"

namespace engine {

namespace {
struct PlatformState {
    std::unique_ptr<PlatformBackend> backend;
    bool quit = false;
    std::function<void(KeyCode)> ownInput;  // empty: the player's input reaches the program
};

volatile std::sig_atomic_t g_quitSignal = 0;
void onQuitSignal(int) { g_quitSignal = 1; }

PlatformState& state() {
    static PlatformState s;
    return s;
}
}  // namespace

bool Platform::start(const PlatformOptions& o) {
    PlatformState& s = state();
    if (s.backend) return true;
#ifdef __GLIBC__
    // Pictures pass through buffers of megabytes while they load. Kept out of the heap, they go back
    // to the system when freed; otherwise the heap keeps them (some 3 MB of a 40 MB process).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (o.designSize.width <= 0 || o.designSize.height <= 0) {
        ENGINE_LOG("Platform: no design size given; the program must hand one over");
        return false;
    }
    s.quit = false;
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(o.designSize.width, o.designSize.height);
    std::unique_ptr<PlatformBackend> backend = o.headless ? makeHeadlessPlatform() : makeWindowPlatform();
    if (!backend->start(o) || !director->getGraphics()) {
        backend->shutdown();
        return false;
    }
    s.backend = std::move(backend);
    return true;
}

void Platform::shutdown() {
    PlatformState& s = state();
    AudioEngine::destroyInstance();
    Director::destroyInstance();
    if (s.backend) s.backend->shutdown();
    s.backend.reset();
}

bool Platform::isHeadless() { return state().backend && state().backend->isHeadless(); }

bool Platform::hasDisplay() { return windowHasDisplay(); }

void Platform::stepFrame() {
    // The one drain of the frame: every event pushed since the last frame is heard and takes effect
    // before the clock moves, as each would have at the moment it came.
    EventQueue::getInstance()->drain();
    InputJournal* journal = InputJournal::getInstance();
    journal->frameBegan();
    Clock::getInstance()->advance(kFrameDt);
    Director::getInstance()->mainLoop(kFrameDt);
    journal->frameEnded();
}

int Platform::runFrameLoop(const std::function<FrameGate()>& perFrame) {
    return state().backend ? state().backend->runLoop(perFrame) : 0;
}

void Platform::requestQuit() { state().quit = true; }

void Platform::catchQuitSignals() {
    for (int quit : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(quit, onQuitSignal);
    // A reader that left makes a write fail (EPIPE) instead of ending the program before it saves.
    std::signal(SIGPIPE, SIG_IGN);
}

bool Platform::quitRequested() { return state().quit || g_quitSignal; }

bool Platform::toggleFullscreen() { return state().backend && state().backend->toggleFullscreen(); }

bool Platform::offers(PlayerControl control) { return !state().backend || state().backend->offers(control); }

void Platform::divertOwnInput(std::function<void(KeyCode)> keys) { state().ownInput = std::move(keys); }

const std::function<void(KeyCode)>& Platform::ownInputDiversion() { return state().ownInput; }

}  // namespace engine
