/*
 * Runs the built program as a separate process and hands back what it printed and how it ended.
 * RunBrickbox does it in one go through the shell, with output sent to files in a new scratch
 * folder. ProgramDriver forks instead and keeps pipes to the program's standard input and output,
 * so a test can take turns with it; standard error goes to a file that is read once the program
 * has ended. In the driver, -1 in a process or pipe field means there is nothing to signal, wait
 * for or close.
 */
#include "tests/app/RunProgram.h"

#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// A file that cannot be opened reads as an empty string, which is how `err` comes out empty when
// both streams went to out.txt.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string ScratchDir() {
    // All of a run's folders in one, which goes when the test binary ends.
    static const TempDir runFolders("brickbox-app");
    // Numbers the folders 1, 2, 3 and so on, so no two calls in one test binary share one.
    static int made = 0;
    const std::string dir = runFolders.file(std::to_string(++made));
    std::filesystem::create_directory(dir);
    return dir + "/";
}

std::vector<std::string> Headless(const std::string& dataDir) {
    return {"--headless", "--host", "none", "--data-dir", dataDir, "--config-url", "http://127.0.0.1:9/config",
            "--backup-url", "http://127.0.0.1:9/backup"};
}

ProgramRun RunBrickbox(const std::vector<std::string>& args, const std::string& scriptText, bool bothStreams) {
    std::string dir = ScratchDir();
    std::string script = dir + "run.script";
    std::ofstream(script) << scriptText;
    std::ostringstream cmd;
    cmd << "'" << BRICKBOX_BINARY << "'";
    for (const auto& a : args) cmd << " '" << a << "'";
    // An empty script means no --script argument at all, not a script without commands.
    if (!scriptText.empty()) cmd << " --script '" << script << "'";
    // 2>&1 has to follow the redirection of standard output: it copies the target set by then, so
    // both streams write to one file in turn.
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

ProgramDriver::ProgramDriver(const std::vector<std::string>& args, bool scriptOnInput) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that ended early shows in its status, not as a signal here
    m_errFile = ScratchDir() + "err.txt";
    int in[2], out[2];
    // On failure m_pid stays -1, so write() does nothing and finish() returns -1.
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    std::vector<std::string> words = {BRICKBOX_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    if (scriptOnInput) words.insert(words.end(), {"--script", "-"});
    std::vector<char*> argv;
    // argv points into the strings of `words`, so `words` must not change from here until the
    // exec.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        const int err = ::open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // A child still holding its own copy of in[1] would never see the end of its standard
        // input.
        for (int fd : {in[0], in[1], out[0], out[1], err}) ::close(fd);
        ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it, not as this process ignores it
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // With the parent's copy of out[1] closed, readThrough() meets the end of file once the
    // program's side is gone.
    m_in = in[1];
    m_out = out[0];
}

ProgramDriver::~ProgramDriver() {
    if (m_pid > 0) finish();
    if (m_out >= 0) ::close(m_out);
}

void ProgramDriver::write(const std::string& commands) {
    // A pipe may take only part of the text, so each round goes on from `done`; a failed write
    // drops the rest.
    for (size_t done = 0; m_in >= 0 && done < commands.size();) {
        const ssize_t n = ::write(m_in, commands.data() + done, commands.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string ProgramDriver::readThrough(const std::string& text) {
    for (;;) {
        // One read can bring more than was asked for. With "a\nb\n" pending, a call for "\n"
        // returns "a\n" and leaves "b\n" for the next call.
        const size_t at = m_pending.find(text);
        if (at != std::string::npos) {
            std::string read = m_pending.substr(0, at + text.size());
            m_pending.erase(0, at + text.size());
            return read;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return {};
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

void ProgramDriver::kill(int signal) {
    // Without the check, a pid of -1 would send the signal to every process this user may signal.
    if (m_pid > 0) ::kill(m_pid, signal);
}

void ProgramDriver::closeOutput() {
    if (m_out >= 0) ::close(m_out);
    m_out = -1;
}

int ProgramDriver::finish() {
    // Closing comes before waiting: a program reading commands ends only when its input does.
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
    return waitForExit();
}

int ProgramDriver::endWith(int signal) {
    if (m_pid > 0) ::kill(m_pid, signal);
    const int status = waitForExit();
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
    return status;
}

int ProgramDriver::waitForExit() {
    // Far beyond any exit; only a program that never ends meets it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int raw = 0;
    bool ended = false;
    while (m_pid > 0 && !ended) {
        // WNOHANG returns at once while the program runs, which lets the loop watch its deadline.
        const pid_t got = ::waitpid(m_pid, &raw, WNOHANG);
        ended = got == m_pid;
        if (got < 0) break;
        if (ended) break;
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &raw, 0);
            // `ended` is still false here, so a program that had to be killed reports -1.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The pid has been reaped and the system may reuse it, so later calls must not signal or wait
    // for it.
    m_pid = -1;
    m_err = Slurp(m_errFile);
    return ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
