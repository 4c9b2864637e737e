#pragma once

#include <string>
#include <vector>

// Runs the brickbox program headless and collects what it printed.
struct ProgramRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// With bothStreams, `out` holds standard output and standard error in the order they were written.
ProgramRun RunBrickbox(const std::vector<std::string>& args, const std::string& scriptText, bool bothStreams = false);
// A fresh empty folder (with a trailing '/'), removed with the others when the test binary ends.
std::string ScratchDir();

// Offline, headless, host none: nothing listens on port 9, so the start-up chain hands over within a
// few frames.
std::vector<std::string> Headless(const std::string& dataDir);

// The program headless with a script on standard input, driven as a program would drive it: write
// commands, read what they printed, write more.
class ProgramDriver {
public:
    // Without scriptOnInput the program runs without a script (its standard input still a pipe).
    explicit ProgramDriver(const std::vector<std::string>& args, bool scriptOnInput = true);
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    void write(const std::string& commands);
    // Standard output up to and including the next `text`; empty if the program ends first.
    std::string readThrough(const std::string& text);
    void kill(int signal);
    void closeOutput();  // the reader of its standard output leaves
    int finish();  // closes standard input and waits for the exit status; -1 if a signal ended it
    // Sends `signal` with standard input still open and waits for the exit status; -1 for a program
    // still running after a generous bound (then killed) or ended by a signal.
    int endWith(int signal);
    const std::string& errors() const { return m_err; }

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_errFile;
    std::string m_pending;
    std::string m_err;

    int waitForExit();
};
