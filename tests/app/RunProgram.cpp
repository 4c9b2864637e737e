#include "tests/app/RunProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string TempDir() {
    char pattern[] = "/tmp/brickbox-app-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/";
}

std::vector<std::string> Headless(const std::string& dataDir) {
    return {"--headless", "--host", "none", "--data-dir", dataDir, "--config-url", "http://127.0.0.1:9/config",
            "--backup-url", "http://127.0.0.1:9/backup"};
}

ProgramRun RunBrickbox(const std::vector<std::string>& args, const std::string& scriptText, bool bothStreams) {
    std::string dir = TempDir();
    std::string script = dir + "run.script";
    std::ofstream(script) << scriptText;
    std::ostringstream cmd;
    cmd << "'" << BRICKBOX_BINARY << "'";
    for (const auto& a : args) cmd << " '" << a << "'";
    if (!scriptText.empty()) cmd << " --script '" << script << "'";
    if (bothStreams)
        cmd << " >'" << dir << "out.txt' 2>&1 </dev/null";
    else
        cmd << " >'" << dir << "out.txt' 2>'" << dir << "err.txt' </dev/null";
    ProgramRun run;
    int raw = std::system(cmd.str().c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir + "out.txt");
    run.err = Slurp(dir + "err.txt");
    return run;
}
