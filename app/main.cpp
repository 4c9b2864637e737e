// The desktop program: in a window or headless, played by hand or driven by a script.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <fstream>
#include <iostream>

#include "BuildSettings.h"
#include "app/DataFolderState.h"
#include "app/Dump.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/QuitAwareInput.h"
#include "app/RecordingState.h"
#include "app/ReplayControls.h"
#include "app/ScratchFolder.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/SessionRecorder.h"
#include "app/Startup.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "app/GameApplication.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/FrameRate.h"
#include "engine/input/InputJournal.h"
#include "engine/jni/JniAccess.h"
#include "engine/store/SettingsStore.h"

namespace {
constexpr int kUsageError = 2;
constexpr int kSaveFailed = 1;

int Fail(const std::string& message) {
    std::cerr << "brickbox: " << message << "\n";
    return kUsageError;
}

// Opens the script named on the command line: a readable regular file, checked whole before anything
// runs so that a typo never costs a long run (and its journal read: clock, offline, host answers), or a
// stream (a pipe, or standard input as `-`) whose lines run as they come. Anything else (a directory, a
// device) is refused. A stream comes as a descriptor, a file as `file`. The error line, or empty.
std::string OpenScript(const std::string& name, std::ifstream& file, int& stream,
                       std::optional<ScriptJournal>& journal) {
    struct stat st {};
    const bool found = name == "-" ? ::fstat(STDIN_FILENO, &st) == 0 : ::stat(name.c_str(), &st) == 0;
    const std::string cannot = "cannot read the script " + name;
    if (!found) return cannot + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return cannot + ": a directory";
    if (name == "-") {
        stream = STDIN_FILENO;
        return {};
    }
    if (S_ISFIFO(st.st_mode)) {
        stream = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        return stream >= 0 ? std::string() : cannot + ": " + std::strerror(errno);
    }
    if (!S_ISREG(st.st_mode)) return cannot + ": not a file or a pipe";
    std::ifstream whole(name, std::ios::binary);
    if (!whole) return cannot;
    if (static_cast<uintmax_t>(st.st_size) > kMaxRecordingBytes && StartsAsRecording(whole))
        return cannot + ": a recording of more than " + std::to_string(kMaxRecordingBytes) + " bytes";
    whole.clear();
    whole.seekg(0);
    journal = ReadScriptJournal(whole);
    if (!journal->error.empty()) return journal->error;
    file.open(name, std::ios::binary);
    return file ? std::string() : cannot;
}
// Whether the recording would write over the script being run: the same file under any name.
bool RecordsOverTheScript(const std::string& script, const std::string& record) {
    struct stat in {}, out {};
    if (script.empty() || ::stat(record.c_str(), &out) != 0) return false;
    const bool found = script == "-" ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(script.c_str(), &in) == 0;
    return found && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) return Fail(error);
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << "brickbox " << build::kVersion << "\n";
        return 0;
    }

    std::ifstream scriptFile;
    int scriptStream = -1;
    std::optional<ScriptJournal> journal;
    if (!options->replay.empty()) options->script = options->replay;
    if (!options->script.empty()) {
        error = OpenScript(options->script, scriptFile, scriptStream, journal);
        if (!error.empty()) return Fail(error);
    }
    const bool recording = journal && journal->recording;
    error = TakeJournal(journal, *options);
    if (!error.empty()) return Fail(error);
    const double clockStart = ClockStartOf(*options, journal);
    engine::InputJournal* inputs = engine::InputJournal::getInstance();
    std::unique_ptr<SessionRecorder> recorder;
    if (!options->record.empty()) {
        if (RecordsOverTheScript(options->script, options->record))
            return Fail("--record " + options->record + " is the script being run");
        recorder = SessionRecorder::open(options->record, clockStart, error);
        if (!recorder) return Fail(error);
        inputs->setRecorder(recorder.get());
    }

    std::string resources = FindResources(options->assetsDir);
    if (resources.empty())
        return Fail(options->assetsDir.empty() ? "cannot find the resources folder (use --assets DIR)"
                                               : "no resources folder in " + options->assetsDir);
    // A recording replays in a folder of its own, unless asked for one: the player's is never touched.
    std::unique_ptr<ScratchFolder> replayFolder;
    if (recording && options->dataDir.empty() && !(replayFolder = ScratchFolder::make("brickbox-replay", error)))
        return Fail(error);
    const std::string dataDir = replayFolder         ? replayFolder->path()
                                : options->dataDir.empty() ? DefaultDataDir()
                                                           : options->dataDir;
    if (dataDir.empty()) return Fail("no home folder to keep data in (set HOME or use --data-dir DIR)");
    error = UseFolders(*options, resources, dataDir, recording ? journal->state : RecordingState());
    if (!error.empty()) return Fail(error);
    if (recorder) recorder->addStartLines(StateLines(CaptureRun(options->selector)));
    engine::FileUtils* files = engine::FileUtils::getInstance();

    if (!options->headless && !engine::Platform::hasDisplay())
        return Fail("no display to open a window on; run headless instead: brickbox --headless --script FILE");

    // The host runs in an embedded JVM by default, when its jar is here; a replay answers for it. It
    // starts while the window opens and the pictures load; the loading scene's first host call waits for
    // it if need be.
    std::string jar = options->host == "none" || inputs->isOffline() ? std::string() : FindHostJar();
    if (options->host == "jvm" && jar.empty()) return Fail("--host jvm: the host jar is not installed");
    if (!jar.empty())
        engine::JniAccess::startEmbeddedJvmAside(jar, {{"brickbox.package", build::kPackageId},
                                                       {"brickbox.data", files->getWritablePath()}});

    engine::PlatformOptions platform = PlatformOptionsOf(*options, clockStart);
    platform.realTimeFrames = options->headless && options->script.empty();
    platform.iconPath = FindIcon();
    platform.title = "Brickbox (F1: keys)";  // so that a first-time player finds the key legend
    GameApplication app;
    const Started started = StartProgram(app, platform, "");
    if (started == Started::NoGraphics) return Fail("cannot start the graphics");
    if (started == Started::NoResource) {
        engine::Platform::shutdown();
        return Fail("cannot load " + app.missingResource() + " (or its picture) from " + resources +
                    ": the install is damaged");
    }

    int status = 0;
    // Without a script the file stays closed: an empty script. A stream is read so that a quit wakes it.
    QuitAwareInput streamBuffer(scriptStream);
    std::istream stream(&streamBuffer);
    std::istream& scriptIn = scriptStream >= 0 ? stream : static_cast<std::istream&>(scriptFile);
    ScriptRunner runner(std::cout, scriptIn);
    runner.setJournalRead(journal.has_value());
    if (!options->headless && !options->replay.empty()) {
        // Watched: the player's keys drive the replay, and nothing else of theirs reaches the game.
        ReplayControls controls;
        engine::Platform::divertOwnInput([&](engine::KeyCode key) { controls.key(key); });
        status = engine::Platform::runFrameLoop(
            [&] { return controls.gate([&] { return runner.beforeFrame(); }, [&] { return runner.ended(); }); });
        engine::Platform::divertOwnInput({});
        status = status ? status : runner.status();
    } else if (!options->headless) {
        status = engine::Platform::runFrameLoop([&] { return runner.beforeFrame(); });
        status = status ? status : runner.status();
    } else if (!options->script.empty()) {
        status = runner.run();
    } else {
        RunUntilHandOver();
    }
    if (recording && inputs->isOffline())
        for (const std::string& line : RequestsOffTheTrack(journal->state)) std::cerr << "brickbox: " << line << "\n";
    // The save first: whatever the output does after it, the new best is kept. A save that failed
    // (its line says why, and where the scores wait for the next start) fails the run. What quitting
    // saves in the settings (the game, the window) is one commit: a close ends at once, even on a slow disk.
    engine::SettingsStore::beginBatch();
    app.applicationWillTerminate();
    if (!app.savedOnLeaving() && status == 0) status = kSaveFailed;
    if (recorder) {
        // The last frame's screen, printed and recorded, so that its replay shows the same at the same frame.
        const std::string shown = DumpScreen();
        std::cout << shown << std::flush;
        inputs->setRecorder(nullptr);
        if (!recorder->finish(inputs->frames(), shown) && status == 0) status = 1;
    }
    engine::Platform::shutdown();
    engine::SettingsStore::endBatch();
    engine::SettingsStore::destroyInstance();
    return status;
}
