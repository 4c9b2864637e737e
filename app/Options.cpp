#include "app/Options.h"

#include <cstdlib>
#include <cstring>

namespace {
// Far beyond any date a run needs, and still a calendar time the C library can take apart.
constexpr double kMaxClock = 1e11;
}  // namespace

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
            if (v.empty() || *end != '\0' || !(o.clock >= 0 && o.clock <= kMaxClock)) {
                error = "option --clock needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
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
    return o;
}

const char* UsageText() {
    return "Usage: brickbox [options]\n"
           "  --headless           no window and no sound device; time advances by script\n"
           "  --script FILE|-      run the script FILE (or standard input), in the window or headless\n"
           "  --data-dir DIR       where settings, high scores and icons are kept\n"
           "  --assets DIR         the folder holding resources/ (default: found next to the program)\n"
           "  --clock SECONDS      the headless wall clock's start (default 1767225600)\n"
           "  --host jvm|none      run the Java host in an embedded JVM, or have no host\n"
           "  --config-url URL     configuration endpoint\n"
           "  --backup-url URL     backup-link document address\n"
           "  --selector on|off    between games, choose any of the nine games, its speed and level\n"
           "                       (remembered; off, the default, always offers the block game)\n"
           "  --help, --version\n"
           "A script file is checked whole before it runs; standard input or a pipe runs each line as\n"
           "it comes, so a driver can read each dump before writing on. A bad line (an unknown command,\n"
           "a NUL byte, an over-long line) stops the run there with exit status 2.\n";
}
