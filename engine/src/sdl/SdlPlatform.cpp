#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "audio/DeferredAudioEngine.h"
#include "base/FrameLoop.h"
#include "base/PlatformBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"
#include "engine/input/Touch.h"
#include "engine/render/Graphics.h"
#include "sdl/EventSpace.h"
#include "sdl/SdlAudioEngine.h"
#include "sdl/SdlGamepads.h"
#include "sdl/SdlWindow.h"
#include "sdl/WindowGraphics.h"

namespace engine {

namespace {
// Ctrl+Q leaves as the window's close button does.
bool isQuitChord(const SDL_KeyboardEvent& k) {
    return keyOfScanCode(k.keysym.scancode) == KeyCode::Q && (k.keysym.mod & KMOD_CTRL);
}

// SDL wakes its own wait for events by sending an event to the window over a second connection to the
// X server, whenever an event is queued during the wait. Queued at a close, that wake-up can reach the
// server after the window is gone, and Xlib's default handler then ends the program with status 1.
// So the close is taken here, before it is queued: no wake-up is sent for it, and the window loop
// sees it at its next tick.
int takeCloseUnqueued(void*, SDL_Event* e) {
    const bool close = e->type == SDL_QUIT || (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE);
    if (close) Platform::requestQuit();
    return close ? 0 : 1;
}

SDL_Window* openWindow(const PlatformOptions& o, WindowState& windowed) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours end the loop in order; see catchQuitSignals
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG("Window: %s", SDL_GetError());
        return nullptr;
    }
    const GLContextAttrs& attrs = Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    return SdlWindow::open(o, Director::getInstance()->getVisibleSize(), windowed);
}

// The desktop window: SDL's video, events, gamepads and sound; fixed frames, as many as real time asks for.
class SdlPlatform : public PlatformBackend {
public:
    bool start(const PlatformOptions& o) override {
        Clock::getInstance()->useVirtual(o.clockStartSeconds);
        Director* director = Director::getInstance();
        m_window = openWindow(o, m_windowed);
        if (!m_window) return false;
        SDL_SetEventFilter(takeCloseUnqueued, nullptr);
        auto g = CreateWindowGraphics(m_window, director->getVisibleSize());
        if (!g) return false;
        director->setGraphics(std::move(g));
        auto audio = SdlAudioEngine::deferred();
        m_audio = audio.get();
        AudioEngine::setInstance(std::move(audio));
        return true;
    }

    void shutdown() override {
        m_gamepads.stop();
        m_audio = nullptr;
        SdlWindow::close(m_window, m_windowed);
        m_window = nullptr;
        SDL_Quit();
    }

    bool isHeadless() const override { return false; }

    bool toggleFullscreen() override {
        if (!m_window) return false;
        const Uint32 desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool full = (SDL_GetWindowFlags(m_window) & desktop) == desktop;
        if (SDL_SetWindowFullscreen(m_window, full ? 0 : desktop) != 0) {
            ENGINE_LOG("Window: fullscreen: %s", SDL_GetError());
            return false;
        }
        return true;
    }

    int runLoop(const std::function<FrameGate()>& perFrame) override {
        Director* director = Director::getInstance();
        PresentedFrames presented("Window: first frame of a scene presented");
        FrameLoopSteps steps;
        steps.now = [] { return Clock::realSeconds(); };
        steps.wait = [this](int ms) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms)) {
                dispatch(e);
                while (SDL_PollEvent(&e)) dispatch(e);
            }
        };
        steps.idle = [director] { return director->isIdle(); };
        steps.perFrame = perFrame;
        steps.step = [&presented] { presented.step(); };
        steps.woken = [this] { startWhatCouldWait(); };
        return RunFrameLoop(steps);
    }

private:
    void setFocus(bool focused) {
        if (m_focused == focused) return;
        m_focused = focused;
        EventQueue::getInstance()->pushFocus(focused);
    }

    void focusAndBackground(const SDL_WindowEvent& w, EventQueue& q) {
        if (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_MINIMIZED)
            setFocus(false);
        else if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            setFocus(true);
        if (w.event == SDL_WINDOWEVENT_MINIMIZED && !m_backgrounded) {
            m_backgrounded = true;
            q.pushBackgroundCancellingTouches();
        } else if ((w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN) && m_backgrounded) {
            m_backgrounded = false;
            q.pushForeground();
        }
    }

    void dispatch(const SDL_Event& e) {
        EventQueue* q = EventQueue::getInstance();
        Graphics* g = Director::getInstance()->getGraphics();
        auto design = [&](float x, float y) { return g ? g->windowToDesign(x, y) : Vec2(x, y); };
        auto fingerPoint = [&](float nx, float ny) {
            const Vec2 units = EventSpace::of(m_window, {}).unitsOfFraction(nx, ny);
            return design(units.x, units.y);
        };
        constexpr int kMouseTouch = kMouseTouchId;
        auto fingerTouch = [](SDL_FingerID id) { return fingerTouchId(static_cast<Uint64>(id)); };
        const std::function<void(KeyCode)>& diverted = Platform::ownInputDiversion();
        if (diverted && e.type != SDL_WINDOWEVENT) {
            if (e.type == SDL_KEYDOWN && isQuitChord(e.key))
                Platform::requestQuit();
            else if (e.type == SDL_KEYDOWN && !e.key.repeat)
                diverted(keyOfScanCode(e.key.keysym.scancode));
            return;
        }
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    q->pushTouch(JournalEntry::Phase::Began, kMouseTouch, design(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    q->pushTouch(JournalEntry::Phase::Moved, kMouseTouch, design(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    q->pushTouch(JournalEntry::Phase::Ended, kMouseTouch, design(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                q->pushTouch(JournalEntry::Phase::Began, fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                q->pushTouch(JournalEntry::Phase::Moved, fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                q->pushTouch(JournalEntry::Phase::Ended, fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                if (isQuitChord(e.key))
                    Platform::requestQuit();
                else if (!e.key.repeat)
                    q->pushKey(keyOfScanCode(e.key.keysym.scancode), true);
                break;
            case SDL_KEYUP: q->pushKey(keyOfScanCode(e.key.keysym.scancode), false); break;
            case SDL_TEXTINPUT:
                // '?' is read as the character it is: its position differs from layout to layout.
                if (e.text.text[0] == '?' && e.text.text[1] == '\0') {
                    q->pushKey(KeyCode::Question, true);
                    q->pushKey(KeyCode::Question, false);
                }
                break;
            case SDL_WINDOWEVENT:
                // Diverted, the window still draws and keeps its place; the program hears nothing of it.
                if (!diverted) focusAndBackground(e.window, *q);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SdlWindow::notePlacement(m_window, m_windowed);
                    Director::getInstance()->invalidateAll();
                } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                    SdlWindow::notePlacement(m_window, m_windowed);
                }
                break;
            default: m_gamepads.handle(e); break;
        }
    }

    // Gamepads and the sound device start once the first frame is on screen, so that their set-up (the
    // device search, long for a sound device that cannot be opened) never holds the window up. Sound opens
    // on a thread of its own, begun after the gamepads so that the two never start SDL subsystems at once;
    // its engine is adopted at the first frame after it is ready.
    void startWhatCouldWait() {
        const bool ours = m_audio && AudioEngine::getInstance() == m_audio;
        if (!m_restStarted && Director::getInstance()->getGraphics()->frameCount() > 0) {
            m_restStarted = true;
            m_gamepads.start();
            if (ours) m_audio->beginOpening();
        }
        if (ours) m_audio->adoptIfOpened();
    }

    bool m_backgrounded = false;
    bool m_focused = true;
    SDL_Window* m_window = nullptr;
    SdlGamepads m_gamepads;
    WindowState m_windowed;
    DeferredAudioEngine* m_audio = nullptr;  // owned by AudioEngine
    bool m_restStarted = false;              // the gamepads and the sound, after the first frame
};
}  // namespace

std::unique_ptr<PlatformBackend> makeWindowPlatform() { return std::make_unique<SdlPlatform>(); }

bool windowHasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) return false;
    // A display that answers nobody (no X server there) makes SDL fall back to a driver that draws
    // nowhere, and the program would run invisible. SDL's video stays started for the window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (!driver || std::strcmp(driver, invisible) == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
    }
    return true;
}

}  // namespace engine
