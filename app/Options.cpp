#include "app/Options.h"

#include "app/Script.h"

#include <cstdlib>
#include <cstring>


std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) {
                error = "option --data-dir needs a folder, not an empty text";
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--clock") {
            std::string v;
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            o.clock = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(*o.clock >= 0 && *o.clock <= kMaxClockSeconds)) {
                error = "option --clock needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
            if (o.record.empty()) {
                error = "option --record needs a file name";
                return std::nullopt;
            }
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--host") {
            if (!value(o.host)) return std::nullopt;
            if (o.host != "jvm" && o.host != "none") {
                error = "option --host takes jvm or none, not '" + o.host + "'";
                return std::nullopt;
            }
        } else if (a == "--selector") {
            if (!value(o.selector)) return std::nullopt;
            if (o.selector != "on" && o.selector != "off") {
                error = "option --selector takes on or off, not '" + o.selector + "'";
                return std::nullopt;
            }
        } else if (a == "--config-url") {
            if (!value(o.configUrl)) return std::nullopt;
        } else if (a == "--backup-url") {
            if (!value(o.backupUrl)) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!o.replay.empty() && !o.script.empty()) {
        error = "--replay and --script: one or the other";
        return std::nullopt;
    }
    return o;
}

const char* UsageText() {
    return "Usage: brickbox [options]\n"
           "  --headless           no window and no sound device; time advances by script\n"
           "  --script FILE|-      run the script FILE (or standard input), in the window or headless\n"
           "  --data-dir DIR       where settings, high scores and icons are kept\n"
           "  --assets DIR         the folder holding resources/ (default: found next to the program)\n"
           "  --clock SECONDS      the frame clock's start, seconds since 1970 (default: headless\n"
           "                       1767225600, in a window the time of the launch)\n"
           "  --record FILE        write the session (window or headless) as a recording that replays it\n"
           "                       anywhere: brickbox --replay FILE; it ends with a dump, also printed\n"
           "  --replay FILE        play the recording FILE as it was recorded, in a fresh data folder\n"
           "                       unless --data-dir; in a window at its speed (Space or P pause, Right\n"
           "                       one frame, Up and Down faster and slower), headless as --script FILE\n"
           "  --host jvm|none      run the Java host in an embedded JVM, or have no host\n"
           "  --config-url URL     configuration endpoint\n"
           "  --backup-url URL     backup-link document address\n"
           "  --selector on|off    between games, choose any of the nine games, its speed and level\n"
           "                       (remembered; off, the default, always offers the block game)\n"
           "  --help, --version\n"
           "A script file is checked whole before it runs; standard input or a pipe runs each line as\n"
           "it comes, so a driver can read each dump before writing on. A bad line (an unknown command,\n"
           "a NUL byte, an over-long line) stops the run there with exit status 2.\n"
           "A recording adds these commands (read from a script file before the run starts):\n"
           "  recording 1          its first line: the data folder is a fresh temporary one unless\n"
           "                       --data-dir names one, and its option and state lines are applied\n"
           "  option config-url|backup-url|selector VALUE   as the option (the command line wins)\n"
           "  state setting bool|int KEY VALUE, state setting text KEY BYTES, state file PATH BYTES:\n"
           "                       a settings row or a file of the data folder when the run began\n"
           "  clock SECONDS        the frame clock's start (--clock wins)\n"
           "  offline              no network and no Java host: replies and answers come from the script\n"
           "  host METHOD [ANSWER] the host's next answer to METHOD (%XX escapes; none: empty)\n"
           "  reply now|frame STATUS ok|failed BYTES URL, then `body BASE64` lines of up to 3000 bytes:\n"
           "                       the reply to the oldest request in flight to URL, handed over as the\n"
           "                       line runs (now) or by the next frame (frame)\n"
           "  touch down|move|up|cancel X Y [ID]   a touch by id (default: the script's finger)\n"
           "  expect LINE          a line (escaped) the next dump must print; when it does not, one line\n"
           "                       says where the replay left the track and the run ends with status 1\n"
           "  unanswered URL       a request the recorded run left in flight: not named at the end\n";
}
