#pragma once

#include <string>

#include "app/RecordingState.h"

// The data folder's starting state as a recording carries it: taken from the folder the run uses, and
// written into a replay's before its start-up reads it.

// The settings rows, HighScore.json (as far as the program reads it) and the icons of the cached
// configuration document, each icon once. What passes a cap is left out with one log line.
RecordingState CaptureDataFolder();
// The same with the options that change what the run does: the service addresses it uses, and the
// selector when one was chosen for it (on, off, or empty).
RecordingState CaptureRun(const std::string& selector);
// Writes the state's rows and files into the data folder, each file whole or not at all; false with
// `error` set to one line when a file cannot be written.
bool ApplyToDataFolder(const RecordingState& state, std::string& error);
