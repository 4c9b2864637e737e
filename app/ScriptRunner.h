#pragma once

#include <climits>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/Script.h"
#include "engine/core/Geometry.h"

// One headless frame. The virtual clock stands still while the network works: the frame first waits
// for the replies of every request in flight (each bounded by the client's time-outs), so what a run
// shows never depends on how fast a server answers.
void StepHeadlessFrame();

// Runs a script against the program, each command as it is read. Headless, run() steps the frames
// itself; in a window, tick() is called once per frame by the window loop, and waits count real frames
// (a frame waits while the next line is still being written).
class ScriptRunner {
public:
    ScriptRunner(std::ostream& out, std::istream& in) : m_out(out), m_reader(in) {}
    // The exit status: 0, or 2 after one error line for a bad line or a command that cannot be carried
    // out. A frame budget ends the run early, as a quit would.
    int run(long frameBudget = LONG_MAX);
    // Runs the commands due in this frame; false once the script quits or fails.
    bool tick();
    int status() const { return m_status; }

private:
    bool execute(const ScriptCommand& c);
    bool touchControl(const ScriptCommand& c, bool down);
    void frames(long n) { m_pendingFrames += n; }
    bool runDueCommands();

    std::ostream& m_out;
    ScriptReader m_reader;
    std::optional<ScriptCommand> m_next;  // read, and waiting for the console
    bool m_ended = false;
    long m_pendingFrames = 0;
    bool m_releaseTapAfterFrame = false;
    ScriptCommand m_tapToRelease{};
    int m_status = 0;

    struct Held {
        int touch;
        engine::Vec2 at;  // where it went down: a control gone by the release is released there
    };
    std::map<std::string, Held> m_heldControls;  // by control name
    int m_nextTouchId = 100;
    bool m_quit = false;
};
