#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "console/HighScoreFile.h"
#include "engine/assets/PictureCheck.h"
#include "engine/store/SettingsStore.h"
#include "promo/PromoLimits.h"

// What a recording carries besides its inputs, so that one file replays anywhere: the options that
// change what the run does, and what the data folder held when it began. Written as script lines after
// the recording's first one, `recording 1`:
//   option config-url|backup-url URL, option selector on|off
//   state setting bool|int KEY VALUE, state setting text KEY BYTES, state file PATH BYTES
// a text or a file followed by `body BASE64` lines as a reply's body is.

// The format a recording names in its first line; a replay refuses another.
constexpr int kRecordingFormat = 1;
// A whole recording: its state section is at most some 30 MB of base64, the rest hours of play.
constexpr size_t kMaxRecordingBytes = 64u << 20;
// The settings rows, keys and values together: what the store itself keeps at most.
constexpr size_t kMaxStateSettingsBytes = 4u << 20;
// A setting's key or an option's value: far beyond any the program writes, and one escaped line.
constexpr size_t kMaxStateWordBytes = 1024;
// HighScore.json: as much of it as the program reads.
constexpr size_t kMaxStateHighScoreBytes = HighScoreFile::kMaxBytes;
// The icons the cached document uses, each once: as the icon folder and the picture check hold them.
constexpr size_t kMaxStateIcons = promo::kMaxIconFiles;
constexpr size_t kMaxStateIconBytes = engine::PictureCheck::kMaxFileBytes;
constexpr size_t kMaxStateIconsBytes = promo::kMaxIconFolderBytes;

struct ScriptCommand;

struct RecordingState {
    struct File {
        std::string path;  // inside the data folder: HighScore.json or icons/NAME
        std::vector<char> bytes;
    };
    std::vector<std::pair<std::string, std::string>> options;  // name, value
    std::vector<engine::SettingsStore::Row> settings;
    std::vector<File> files;
    std::vector<std::string> unanswered;  // requests the recorded run left in flight at its end

    size_t settingsBytes() const;
    bool holds(const std::string& path) const;
};

// The recording's own verbs: `recording`, `option`, `state`, `expect LINE` (escaped as a word): a line
// the next dump must print, and `unanswered URL`: a request the recorded run left in flight at its end,
// so that a replay tells where it left the track.
// Empty when the line's words are a command it filled in (a text's or a file's body sized to the bytes
// its `body` lines bring), else why not.
std::string ReadRecordingCommand(const std::vector<std::string>& w, ScriptCommand& c);
bool IsStateCommand(const ScriptCommand& c);  // an option, a setting or a file
// Takes a command read into the state: empty, or why the state would pass its caps.
std::string AddToState(const ScriptCommand& c, RecordingState& state);
// Whether the script's first command is `recording`.
bool StartsAsRecording(std::istream& in);
// The recorded options where the command line names none: it wins.
void TakeRecordedOptions(const RecordingState& state, Options& options);
// The lines that carry the state: its options, then its rows and files, each within the caps.
std::string StateLines(const RecordingState& state);
// The `unanswered` lines of the requests in flight now, at a recording's end.
std::string UnansweredLines();
// One line for each request in flight at a replay's end that its recording has no reply for, with the
// frame it was sent at.
std::vector<std::string> RequestsOffTheTrack(const RecordingState& state);
// The `expect` lines of a dump's text.
std::string ExpectLines(const std::string& dump);
// The one line a replay prints when a dump is not what the recording expects, or empty when it is.
std::string DumpDifference(const std::string& shown, const std::string& expected);
