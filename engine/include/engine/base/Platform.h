#pragma once

#include <functional>
#include <string>

namespace engine {

struct PlatformOptions {
    bool headless = false;            // no window, no sound device, virtual clock
    double clockStartSeconds = 0;     // the virtual wall clock's start (headless)
    std::string title = "Brickbox";
    std::string iconPath;             // window icon picture, optional
};

// The running platform: graphics, sound, input and time. A window on the desktop, or the headless
// backend whose frames advance only when the caller steps them.
class Platform {
public:
    static bool start(const PlatformOptions& options);
    static void shutdown();
    static bool isHeadless();
    static bool hasDisplay();  // whether a window can be opened here

    static void stepFrame();  // headless: advance the clock one frame and run it
    // Window: until the window closes or perFrame answers false; perFrame runs before each frame.
    static int runWindowLoop(const std::function<bool()>& perFrame = {});
    static void requestQuit();
    // SIGTERM and SIGINT only raise the quit flag, so that the loops end the program in order.
    static void catchQuitSignals();
    static bool quitRequested();
    // Desktop fullscreen on or off; false where there is no window.
    static bool toggleFullscreen();
};

}  // namespace engine
