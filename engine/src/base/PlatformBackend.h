#pragma once

#include <functional>
#include <memory>

#include "engine/base/Platform.h"

namespace engine {

// What a backend supplies (engine/BACKENDS.md states the contract in full). Platform holds the one
// chosen at start and forwards to it; the frame clock, quit and teardown of the Director stay there.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Installs the graphics (at the Director's design size) and the audio engine, and sets the clock
    // going. False when that cannot be done here; shutdown then still releases what it took.
    virtual bool start(const PlatformOptions& options) = 0;
    // Called after the Director and the audio engine are gone.
    virtual void shutdown() = 0;
    virtual bool isHeadless() const = 0;
    // Runs frames (Platform::stepFrame) until Platform::quitRequested() or perFrame answers Stop, and
    // none while it answers Hold; input reaches the EventDispatcher (keys, touches, focus) and the
    // Application (enterBackground, enterForeground) before each frame.
    virtual int runLoop(const std::function<FrameGate()>& perFrame) = 0;
    virtual bool toggleFullscreen() { return false; }
    // The desktop program's, in a window or headless: Ctrl+Q quits, gamepads are read, and a watched
    // replay takes the keys.
    virtual bool offers(PlayerControl) const { return true; }
};

// The build's window backend (sdl/ on the desktop, browser/ in the page) and its headless one.
std::unique_ptr<PlatformBackend> makeWindowPlatform();
std::unique_ptr<PlatformBackend> makeHeadlessPlatform();
// Whether the window backend can show anything here.
bool windowHasDisplay();

}  // namespace engine
