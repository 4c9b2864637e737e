#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct PlatformOptions {
    Size designSize;                  // the program's design area in points; required
    bool headless = false;            // no window, no sound device, virtual clock
    bool realTimeFrames = false;      // headless: the frames paced on real time, as a window's are
    double clockStartSeconds = 0;     // the frame clock's wall-clock start, in seconds since the epoch
    std::string title = "Brickbox";
    std::string iconPath;             // window icon picture, optional
};

// What a player may have beyond the screen and the keys every backend reads; the key legend lists
// these only where the platform offers them. ReplayKeys: a replay watched there takes the player's keys
// (divertOwnInput).
enum class PlayerControl { QuitKey, Gamepads, ReplayKeys };

// What the per-frame hook of a window loop answers: run the frame, hold it (no frame yet: the hook is
// waiting, for the network say, and is asked again soon), or stop the loop.
enum class FrameGate { Run, Hold, Stop };

// The running platform: graphics, sound, input and time, from the backend start chooses: the SDL
// window on the desktop, or the headless one whose frames advance only when the caller steps them.
// What a backend supplies: engine/BACKENDS.md.
class Platform {
public:
    static bool start(const PlatformOptions& options);
    static void shutdown();
    static bool isHeadless();
    static bool hasDisplay();  // whether a window can be opened here

    static void stepFrame();  // advance the frame clock one frame and run it: every backend's one frame
    // The one loop every run goes through, a window's, a headless one's and a script's: until the window
    // closes, quit is asked for or perFrame answers Stop; perFrame runs before each frame, and while it
    // answers Hold no frame runs. Headless, the frames follow one another on the frame clock.
    static int runFrameLoop(const std::function<FrameGate()>& perFrame = {});
    static void requestQuit();
    // SIGTERM, SIGINT, SIGHUP and SIGQUIT only raise the quit flag, so that the loops end the program
    // in order; SIGPIPE is ignored, so output to a closed stream fails and play goes on.
    static void catchQuitSignals();
    static bool quitRequested();
    // Desktop fullscreen on or off; false where there is no window.
    static bool toggleFullscreen();
    static bool offers(PlayerControl control);
    // While set, the player's own input does not reach the program (a replay plays there): each key the
    // player presses is handed to `keys` instead, and clicks, touches, gamepads, the focus and minimising
    // are dropped. Closing the window and Ctrl+Q still quit. Empty: input reaches the program again.
    static void divertOwnInput(std::function<void(KeyCode)> keys);
    static const std::function<void(KeyCode)>& ownInputDiversion();
};

}  // namespace engine
