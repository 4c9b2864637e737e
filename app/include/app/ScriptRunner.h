#pragma once

#include <climits>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/Script.h"
#include "engine/base/Platform.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Geometry.h"

// Whether the next frame must wait for the network: replies of requests in flight (each bounded by the
// client's time-outs), handing over those that have come. Never in a replay, whose replies come from
// its journal. So the frame clock stands still while the network works, and what a run shows never
// depends on how fast a server answers.
bool AwaitingReplies();

// How long the program waits for the start-up chain to hand over to the console: a chain bounded by its
// time-outs ends well before.
inline constexpr int kHandOverFrameLimit = engine::kFramesPerSecond * 120;

// One headless frame through the frame loop, once no reply is awaited; none once a quit is requested.
void StepHeadlessFrame();

// A headless run without a script (its platform started with realTimeFrames): the start-up as a window
// plays it, through the frame loop on the real clock and none held for replies, so the splash budget
// hands over whatever the servers do.
void RunUntilHandOver();

// Runs a script against the program, each command as it is read, the same way headless and in a
// window: beforeFrame(), the frame loop's hook, runs the commands now due, and frames wait for the
// replies in flight while the script runs, so both see a reply at the same frame.
class ScriptRunner {
public:
    static constexpr int kReplayLeftTheTrack = 1;

    ScriptRunner(std::ostream& out, std::istream& in) : m_out(out), m_reader(in) {}
    // The journal's clock, offline and host lines were read before the run (a script file) and are
    // passed over; a stream that holds them fails at them.
    void setJournalRead(bool read) { m_journalRead = read; }
    // The exit status: 0, or 2 after one error line for a bad line or a command that cannot be carried
    // out, or kReplayLeftTheTrack after one line for a dump that is not what its `expect` lines say.
    // Runs the frame loop with beforeFrame() as its hook (headless); a frame budget ends the run early,
    // as a quit would.
    int run(long frameBudget = LONG_MAX);
    // The commands now due, and whether a frame runs now. Headless the script's end stops the run; in a
    // window the frames go on.
    engine::FrameGate beforeFrame();
    int status() const { return m_status; }
    bool ended() const { return m_ended; }  // the script has no more commands

private:
    bool execute(const ScriptCommand& c);
    bool touchControl(const ScriptCommand& c, bool down);
    void frames(long n) { m_pendingFrames += n; }
    bool runDueCommands();
    bool journalCommand(const ScriptCommand& c);

    std::ostream& m_out;
    ScriptReader m_reader;
    std::optional<ScriptCommand> m_next;  // read, and waiting for the console
    bool m_ended = false;
    long m_pendingFrames = 0;
    long m_framesSeen = 0;       // the frame clock's count at the last call
    long m_consoleWaitFrames = 0;  // frames a console command has waited for the console
    bool m_journalRead = false;
    bool m_waitingForConsole = false;
    bool m_releaseTapAfterFrame = false;
    ScriptCommand m_tapToRelease{};
    int m_status = 0;
    std::string m_expected;  // the `expect` lines read since the last dump

    struct Held {
        int touch;
        engine::Vec2 at;  // where it went down: a control gone by the release is released there
    };
    std::map<std::string, Held> m_heldControls;  // by control name
    int m_nextTouchId = 100;
    bool m_quit = false;
};
