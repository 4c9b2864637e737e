#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "audio/DeferredAudioEngine.h"
#include "base/PlatformBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/InputJournal.h"
#include "engine/render/Graphics.h"
#include "sdl/EventSpace.h"
#include "sdl/FrameLoop.h"
#include "sdl/SdlAudioEngine.h"
#include "sdl/SdlGamepads.h"
#include "sdl/SdlWindow.h"
#include "sdl/WindowGraphics.h"

namespace engine {

namespace {
struct WindowPlatformState {
    bool backgrounded = false;
    bool focused = true;
    SDL_Window* window = nullptr;
    SdlGamepads gamepads;
    WindowState windowed;
    DeferredAudioEngine* audio = nullptr;  // owned by AudioEngine
    bool restStarted = false;              // the gamepads and the sound, after the first frame
};

// One window at a time: SDL's event filter, which takes the close, has no object to hand it to.
WindowPlatformState& state() {
    static WindowPlatformState s;
    return s;
}

// Ctrl+Q leaves as the window's close button does.
bool isQuitChord(const SDL_KeyboardEvent& k) {
    return keyOfScanCode(k.keysym.scancode) == KeyCode::Q && (k.keysym.mod & KMOD_CTRL);
}

void setFocus(bool focused) {
    if (state().focused == focused) return;
    state().focused = focused;
    Director::getInstance()->getEventDispatcher()->focusChanged(focused);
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

SDL_Window* openWindow(const PlatformOptions& o) {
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
    return SdlWindow::open(o, Director::getInstance()->getVisibleSize(), state().windowed);
}

void dispatch(const SDL_Event& e) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    Graphics* g = Director::getInstance()->getGraphics();
    auto design = [&](float x, float y) { return g ? g->windowToDesign(x, y) : Vec2(x, y); };
    auto fingerPoint = [&](float nx, float ny) {
        const Vec2 units = EventSpace::of(state().window, {}).unitsOfFraction(nx, ny);
        return design(units.x, units.y);
    };
    constexpr int kMouseTouch = 0;
    constexpr int kFingerBase = 1000;
    // SDL's finger ids are 64-bit and may be anything; folded into a range above the mouse's id so
    // that adding the base cannot overflow.
    auto fingerTouch = [](SDL_FingerID id) {
        return kFingerBase + static_cast<int>(static_cast<Uint64>(id) % 1000000000u);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                d->touchBegan(kMouseTouch, design(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                d->touchMoved(kMouseTouch, design(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                d->touchEnded(kMouseTouch, design(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            d->touchBegan(fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            d->touchMoved(fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            d->touchEnded(fingerTouch(e.tfinger.fingerId), fingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            if (isQuitChord(e.key))
                Platform::requestQuit();
            else if (!e.key.repeat)
                d->keyPressed(keyOfScanCode(e.key.keysym.scancode));
            break;
        case SDL_KEYUP: d->keyReleased(keyOfScanCode(e.key.keysym.scancode)); break;
        case SDL_TEXTINPUT:
            // '?' is read as the character it is: its position differs from layout to layout.
            if (e.text.text[0] == '?' && e.text.text[1] == '\0') {
                d->keyPressed(KeyCode::Question);
                d->keyReleased(KeyCode::Question);
            }
            break;
        case SDL_WINDOWEVENT: {
            Application* app = Application::getInstance();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                setFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                setFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !state().backgrounded) {
                state().backgrounded = true;
                d->cancelAllTouches();
                if (app) app->enterBackground();
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       state().backgrounded) {
                state().backgrounded = false;
                if (app) app->enterForeground();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SdlWindow::notePlacement(state().window, state().windowed);
                Director::getInstance()->invalidateAll();
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                SdlWindow::notePlacement(state().window, state().windowed);
            }
            break;
        }
        default: state().gamepads.handle(e, *d); break;
    }
}

// Gamepads and the sound device start once the first frame is on screen, so that their set-up (the
// device search, long for a sound device that cannot be opened) never holds the window up. Sound opens
// on a thread of its own, begun after the gamepads so that the two never start SDL subsystems at once;
// its engine is adopted at the first frame after it is ready.
void startWhatCouldWait() {
    WindowPlatformState& s = state();
    const bool ours = s.audio && AudioEngine::getInstance() == s.audio;
    if (!s.restStarted && Director::getInstance()->getGraphics()->frameCount() > 0) {
        s.restStarted = true;
        s.gamepads.start();
        if (ours) s.audio->beginOpening();
    }
    if (ours) s.audio->adoptIfOpened();
}

// The desktop window: SDL's video, events, gamepads and sound; fixed frames, as many as real time asks for.
class SdlPlatform : public PlatformBackend {
public:
    bool start(const PlatformOptions& o) override {
        WindowPlatformState& s = state();
        s.focused = true;
        Clock::getInstance()->useVirtual(o.clockStartSeconds);
        s.restStarted = false;
        Director* director = Director::getInstance();
        s.window = openWindow(o);
        if (!s.window) return false;
        SDL_SetEventFilter(takeCloseUnqueued, nullptr);
        auto g = CreateWindowGraphics(s.window, director->getVisibleSize());
        if (!g) return false;
        director->setGraphics(std::move(g));
        auto audio = SdlAudioEngine::deferred();
        s.audio = audio.get();
        AudioEngine::setInstance(std::move(audio));
        return true;
    }

    void shutdown() override {
        WindowPlatformState& s = state();
        s.gamepads.stop();
        s.audio = nullptr;
        SdlWindow::close(s.window, s.windowed);
        s.window = nullptr;
        SDL_Quit();
    }

    bool isHeadless() const override { return false; }

    bool toggleFullscreen() override {
        SDL_Window* win = state().window;
        if (!win) return false;
        const bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            ENGINE_LOG("Window: fullscreen: %s", SDL_GetError());
            return false;
        }
        return true;
    }

    int runLoop(const std::function<FrameGate()>& perFrame) override {
        Director* director = Director::getInstance();
        const Scene* shown = nullptr;  // the scene whose first presented frame was logged last
        FrameLoopSteps steps;
        steps.now = [] { return Clock::realSeconds(); };
        steps.wait = [](int ms) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms)) {
                dispatch(e);
                while (SDL_PollEvent(&e)) dispatch(e);
            }
        };
        steps.idle = [director] { return director->isIdle(); };
        steps.perFrame = perFrame;
        steps.step = [director, &shown] {
            const unsigned drawn = director->getGraphics()->frameCount();
            Platform::stepFrame();
            // Start-up is measured to this line (scripts/measure.sh).
            if (director->getRunningScene() != shown && director->getGraphics()->frameCount() != drawn) {
                shown = director->getRunningScene();
                ENGINE_LOG("Window: first frame of a scene presented");
            }
        };
        steps.woken = startWhatCouldWait;
        return RunFrameLoop(steps);
    }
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
