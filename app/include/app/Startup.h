#pragma once

#include <optional>
#include <string>

#include "app/Options.h"
#include "app/RecordingState.h"
#include "app/Script.h"
#include "engine/base/Platform.h"

class GameApplication;

// What the desktop program and the page set up alike from the options: where the resources and the
// data folder are, the selector and the service addresses. A replay's recorded start (empty for none)
// is written into the data folder first, so that the options given win; the error line when it cannot
// be, or empty.
std::string UseFolders(const Options& options, const std::string& resources, const std::string& dataDir,
                       const RecordingState& start = {});

// A script's journal taken up before the run (the desktop program's and the page's alike): a recording's
// options where the command line names none, offline, the host's answers and the seeds in order. The
// error line for --replay of what is no recording (or of no script file), or empty.
std::string TakeJournal(const std::optional<ScriptJournal>& journal, Options& options);
// The frame clock's start: asked for, or recorded, or a fixed one headless, or the real time once.
double ClockStartOf(const Options& options, const std::optional<ScriptJournal>& journal);

// The platform's options: the design size, headless or not, and the frame clock's start.
engine::PlatformOptions PlatformOptionsOf(const Options& options, double clockStart);

// How a start ended: the platform started and the application launched, or where it stopped.
enum class Started { Yes, NoGraphics, NoResource };
// Starts the platform, has a quit signal raise the quit request, and launches `app` on the platform;
// `app.missingResource()` names what could not be loaded. `where` follows the start's log line.
Started StartProgram(GameApplication& app, const engine::PlatformOptions& platform, const char* where);
