// The page's backend: the engine's software renderer on the HTML canvas, the page's input, frames on
// timers at the engine's frame rate (animation frames never fire in a headless browser under virtual
// time, and a hidden tab would stop them).
#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "base/PlatformBackend.h"
#include "browser/BrowserInput.h"
#include "browser/CanvasGraphics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kLongestFrameSeconds = 0.25;  // a tab the browser slowed gets no longer frame than this

// A script run in the page is headless (virtual clock, input from the script) but still shows its
// frames on the canvas; the game takes the page's input and the real clock.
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
        AudioEngine::setInstance(std::make_unique<RecordingAudioEngine>());
        if (!m_scripted) listenToPage();
        return true;
    }

    void shutdown() override {
        if (!m_scripted) stopListeningToPage();
    }

    bool isHeadless() const override { return m_scripted; }

    // The page's event loop owns the thread, so this never returns: the timer runs the frames, and a
    // quit ends the program (web/page.js then shows how it ended).
    int runLoop(const std::function<bool()>& perFrame) override {
        m_perFrame = perFrame;
        m_last = Clock::getInstance()->monotonicSeconds();
        emscripten_set_main_loop_arg(tick, this, kFramesPerSecond, 1);
        return 0;
    }

private:
    static void tick(void* self) { static_cast<BrowserPlatform*>(self)->frame(); }

    void frame() {
        if (Platform::quitRequested() || (m_perFrame && !m_perFrame())) {
            emscripten_cancel_main_loop();
            emscripten_force_exit(0);
            return;
        }
        Director* director = Director::getInstance();
        if (m_scripted) {
            Platform::stepFrame();
            return;
        }
        const double now = Clock::getInstance()->monotonicSeconds();
        const float dt = static_cast<float>(std::clamp(now - m_last, 0.0, kLongestFrameSeconds));
        m_last = now;
        director->mainLoop(dt);
    }

    bool m_scripted;
    std::function<bool()> m_perFrame;
    double m_last = 0;
};
}  // namespace

std::unique_ptr<PlatformBackend> makeWindowPlatform() { return std::make_unique<BrowserPlatform>(false); }
std::unique_ptr<PlatformBackend> makeHeadlessPlatform() { return std::make_unique<BrowserPlatform>(true); }

bool windowHasDisplay() { return true; }

}  // namespace engine
