// The program in the page (web/page.js hands it its command line): the game on the page's canvas, or a
// script run as the headless program runs it, its output returned to the page as it ends.
#include <emscripten.h>

#include <fstream>
#include <memory>
#include <optional>
#include <iostream>
#include <sstream>

#include "app/DataFolderState.h"
#include "app/Dump.h"
#include "app/Options.h"
#include "app/RecordingState.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/SessionRecorder.h"
#include "app/Startup.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/input/InputJournal.h"
#include "engine/jni/JniAccess.h"
#include "engine/store/SettingsStore.h"
#include "app/GameApplication.h"
#include "promo/Context.h"

namespace {
constexpr int kUsageError = 2;
// The page's preloaded resources (--preload-file) and where the page keeps the data folder.
constexpr const char* kResources = "/resources/";

// The session being recorded (--record), until the page ends it (web/recording.js).
std::unique_ptr<SessionRecorder> recorder;

// The page learns how the run ended from the exit (web/page.js: data-exit on the output).
[[noreturn]] void End(int status) {
    std::cout.flush();
    std::cerr.flush();
    emscripten_force_exit(status);
    __builtin_unreachable();
}

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "brickbox: " << message << "\n";
    End(kUsageError);
}

// The program's teardown, then the page learns the status.
[[noreturn]] void Finish(GameApplication& app, int status) {
    app.applicationWillTerminate();
    engine::Platform::shutdown();
    engine::SettingsStore::destroyInstance();
    End(status);
}
}  // namespace

// Ends the recording with the screen's dump, as the desktop program's end does, and lets the game play
// on; the page then hands the file to the player. 1 when the recording is complete.
extern "C" EMSCRIPTEN_KEEPALIVE int brickbox_stop_recording() {
    if (!recorder) return 0;
    engine::InputJournal* inputs = engine::InputJournal::getInstance();
    inputs->setRecorder(nullptr);
    const bool written = recorder->finish(inputs->frames(), DumpScreen());
    recorder.reset();
    return written ? 1 : 0;
}

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) Fail(error);
    // The runner reads the script for as long as the page runs. Its frames come from the page's loop, a
    // frame at a time as in a window, where a script's end does not end the run: a quit after its last
    // line ends it as the headless program's end of script does.
    static std::istringstream script;
    std::optional<ScriptJournal> journal;
    if (!options->replay.empty()) options->script = options->replay;
    if (!options->script.empty()) {
        std::ifstream file(options->script, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file) Fail("cannot read the script " + options->script);
        std::istringstream whole(text.str());
        journal = ReadScriptJournal(whole);
        if (!journal->error.empty()) Fail(journal->error);
        script.str(text.str() + "\nquit\n");
    }
    error = TakeJournal(journal, *options);
    if (!error.empty()) Fail(error);
    if (options->dataDir.empty()) Fail("no data folder given (--data-dir DIR)");
    const double clockStart = ClockStartOf(*options, journal);
    if (!options->record.empty()) {
        recorder = SessionRecorder::open(options->record, clockStart, error);
        if (!recorder) Fail(error);
        engine::InputJournal::getInstance()->setRecorder(recorder.get());
    }
    error = UseFolders(*options, kResources, options->dataDir,
                       journal && journal->recording ? journal->state : RecordingState());
    if (!error.empty()) Fail(error);
    if (recorder) recorder->addStartLines(StateLines(CaptureRun(options->selector)));
    if (!engine::JniAccess::isAvailable()) ENGINE_LOG("Host: the page has no host; host calls answer their defaults");

    static GameApplication app;  // lives on while the page's timers run the frames
    const Started started = StartProgram(app, PlatformOptionsOf(*options, clockStart), " in the page");
    if (started == Started::NoGraphics) Fail("cannot start the graphics");
    if (started == Started::NoResource) Fail("cannot load " + app.missingResource() + " (or its picture)");

    static ScriptRunner runner(std::cout, script);
    runner.setJournalRead(journal.has_value());
    engine::Platform::runFrameLoop([] {
        const engine::FrameGate gate = runner.beforeFrame();
        if (gate == engine::FrameGate::Stop) Finish(app, runner.status());
        return gate;
    });
    return 0;  // not reached: the loop hands the thread to the page
}
