#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/app/RunProgram.h"
#include "tests/support/LocalHttpServer.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Dumps(const std::string& out) {
    std::vector<std::string> dumps;
    for (size_t at = out.find("--- dump"); at != std::string::npos;) {
        const size_t next = out.find("--- dump", at + 1);
        dumps.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return dumps;
}

// The replay shows what the recorded run showed, dump by dump; the first that differs is reported.
void ExpectSameDumps(const std::string& replayed, const std::string& recorded) {
    const std::vector<std::string> got = Dumps(replayed), want = Dumps(recorded);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i]) {
            EXPECT_EQ(got[i], want[i]) << "dump " << i;
            return;
        }
    EXPECT_TRUE(replayed == recorded);  // nothing else printed either
}

// A run recorded headless, then its recording replayed from a fresh data folder: the same dumps at
// the same frames, with every kind of input the journal holds.
TEST(RecordReplay, EveryKindOfInputReplaysToTheSameDumps) {
    struct Case {
        const char* name;
        std::string script;
        std::string recorded;  // a line the recording must hold
    };
    const Case cases[] = {
        {"keys", "wait 300\nkey down A\nframes 3\nkey up A\nkey down S\nframes 20\nkey up S\ndump\n", "key up S"},
        {"gamepad", "wait 300\ngamepad down dpad-left\nframes 2\ngamepad up dpad-left\ngamepad down a\nframes 2\n"
                    "gamepad up a\ndump\n", "gamepad up a"},
        {"controls", "wait 300\ntap left\npress right\nframes 10\nrelease right\ndump\n", "touch up "},
        {"touches", "wait 300\ntouch down 30.125 400.5\ntouch move 31.3 401\ntouch up 31.3 401\n"
                    "touch down 50 500 7\nframes 2\ntouch cancel 50 500 7\ndump\n", "touch move 31.2999992 401 1"},
        {"focus", "wait 300\nfocus lost\nframes 5\ndump\nfocus gained\nkey down P\nframes 1\nkey up P\ndump\n",
         "focus gained"},
        {"background", "wait 300\nbackground\nframes 5\nforeground\nframes 5\ndump\n", "foreground"},
        {"scene", "wait 300\nscene 3\nframes 30\ndump\n", "scene 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string recording = ScratchDir() + "session.script";
        ProgramRun recorded = RunBrickbox(With(Headless(ScratchDir()), {"--record", recording}), c.script);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        const std::string journal = Slurp(recording);
        EXPECT_NE(journal.find("\n" + c.recorded), std::string::npos) << journal;
        ProgramRun replayed = RunBrickbox(Headless(ScratchDir()), journal);
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        ExpectSameDumps(replayed.out, recorded.out);
    }
}

// A script that dumps the screen after each of `frames` frames: a replay shows the same at every one.
std::string DumpEveryFrame(int frames) {
    std::string script = "dump\n";
    for (int i = 0; i < frames; ++i) script += "frames 1\ndump\n";
    return script;
}

// A recording run killed outright keeps every frame it had ended: its recording replays to what the run
// showed before the kill.
TEST(RecordReplay, ARecordingKilledMidRunKeepsItsEndedFrames) {
    const std::string recording = ScratchDir() + "session.script";
    ProgramDriver driver(With(Headless(ScratchDir()), {"--record", recording}));
    driver.write("wait 300\nkey down A\nframes 3\nkey up A\ntouch down 30 400\nframes 2\ndump\n");
    const std::string shown = driver.readThrough("\n---\n");
    ASSERT_NE(shown.find("--- dump frame="), std::string::npos) << driver.errors();
    // Once the next frame has ended and shown itself, the one of the dump has been flushed.
    driver.write("frames 1\ndump\n");
    const std::string next = driver.readThrough("\n---\n");
    ASSERT_NE(next, "");
    driver.kill(SIGKILL);
    EXPECT_EQ(driver.finish(), -1);
    ProgramRun replayed = RunBrickbox(Headless(ScratchDir()), Slurp(recording));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // The frame that ran last may be lost, or kept.
    ExpectSameDumps(replayed.out, Dumps(replayed.out).size() > 1 ? shown + next : shown);
}

// The network's replies and the host's answers come from the recording, each in the frame it came in:
// the replay asks neither.
TEST(RecordReplay, RepliesAndHostAnswersComeFromTheRecording) {
    testsupport::LocalHttpServer server;
    std::string body = "{\"games\": [] # not quite a document\n";
    for (int i = 0; body.size() < 7000; ++i) body += static_cast<char>(i * 37 % 256);  // spans three body lines
    server.route("/config", testsupport::LocalHttpServer::Reply::answer(200, body));
    server.route("/backup", testsupport::LocalHttpServer::Reply::answer(404));
    const std::vector<std::string> args = {"--headless", "--config-url", server.url("/config"), "--backup-url",
                                           server.url("/backup")};
#ifdef BRICKBOX_SANITIZED
    const std::string host = "none";  // the JVM does not run under the sanitizers: the answers are empty
#else
    const std::string host = "jvm";
#endif
    const std::string recording = ScratchDir() + "session.script";
    ProgramRun recorded = RunBrickbox(With(args, {"--host", host, "--data-dir", ScratchDir(), "--record", recording}),
                                      DumpEveryFrame(120));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const size_t asked = server.received().size();
    ASSERT_GT(asked, 0u);
    const std::string journal = Slurp(recording);
    EXPECT_NE(journal.find("\nreply now 200 ok " + std::to_string(body.size()) + " "), std::string::npos) << journal;
    EXPECT_NE(journal.find(host == "jvm" ? "\nhost getPackage com." : "\nhost getPackage\n"), std::string::npos)
        << journal;

    // No JVM either: by default the program starts one, and the replay does not.
    ProgramRun replayed = RunBrickbox(With(args, {"--data-dir", ScratchDir()}), journal);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    ExpectSameDumps(replayed.out, recorded.out);
    EXPECT_EQ(server.received().size(), asked);
    EXPECT_EQ(replayed.err.find("host: "), std::string::npos) << replayed.err;
}

// The block game's pieces come from the seeds the recording names, whatever clock the replay starts
// at; without them, that clock's seconds give other pieces.
TEST(RecordReplay, TheRandomSeedsComeFromTheRecording) {
    const std::string script = "wait 1000\nscene 8\nwait 250\ndump\nwait 1000\nkey down S\nframes 40\nkey up S\ndump\n";
    const std::string recording = ScratchDir() + "session.script";
    ProgramRun recorded =
        RunBrickbox(With(Headless(ScratchDir()), {"--clock", "1767225600", "--record", recording}), script);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string journal = Slurp(recording);
    ASSERT_NE(journal.find("\nseed 1767225601\n"), std::string::npos) << journal;

    const std::vector<std::string> later = With(Headless(ScratchDir()), {"--clock", "1767229200"});
    ProgramRun replayed = RunBrickbox(later, journal);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    ExpectSameDumps(replayed.out, recorded.out);

    std::string unseeded;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("seed ", 0) != 0) unseeded += line + "\n";
    ProgramRun other = RunBrickbox(later, unseeded);
    EXPECT_NE(Dumps(other.out), Dumps(recorded.out));
    // The replay says so, and fails.
    EXPECT_EQ(other.status, 1) << other.err;
    EXPECT_NE(other.err.find("the replay left the track: its dump at frame "), std::string::npos) << other.err;
}

// A recorded reply that never comes leaves its request in flight, as a stalled server would: the replay
// still ends, and never asks the network.
TEST(RecordReplay, AMissingReplyLeavesTheRequestInFlight) {
    testsupport::LocalHttpServer server;
    const std::string script = "clock 1767225600\noffline\nwait 3000\ndump\n";
    ProgramRun run = RunBrickbox({"--headless", "--host", "none", "--data-dir", ScratchDir(), "--config-url",
                                  server.url("/config"), "--backup-url", server.url("/backup")},
                                 script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("--- dump frame=180 "), std::string::npos) << run.out;
    EXPECT_TRUE(server.received().empty());
}

// A recording that cannot be written whole (a full disk) fails the run with a line naming it: never status 0.
TEST(RecordReplay, ARecordingThatCannotBeWrittenWholeFailsTheRun) {
    const std::string path = "/dev/full";
    ProgramRun run = RunBrickbox(With(Headless(ScratchDir()), {"--record", path}), "frames 5\ndump\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(path + ": "), std::string::npos) << run.err;
}

TEST(RecordReplay, AnUnwritableRecordingEndsWithOneLineAndStatusTwo) {
    const std::string dir = ScratchDir();
    const std::string script = dir + "run.script", link = dir + "linked.script", fifo = dir + "fifo";
    std::ofstream(script) << "frames 1\n";
    ASSERT_EQ(::link(script.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--record", "/nonexistent/dir/session.script"}, "/nonexistent/dir/session.script"},
        {{"--record", fifo}, "cannot write the recording " + fifo + ": a FIFO with no reader"},
        {{"--script", script, "--record", script}, "--record " + script + " is the script being run"},
        {{"--script", script, "--record", dir + "./run.script"}, "is the script being run"},
        {{"--script", script, "--record", link}, "--record " + link + " is the script being run"},
        {{"--script", script, "--record", dir}, "cannot write the recording " + dir + ": Is a directory"},
    };
    for (const Case& c : cases) {
        // Headless, a script file, and `frames 1` for a script when none is named.
        ProgramRun run = RunBrickbox(With(Headless(ScratchDir()), c.args), c.args[0] == "--script" ? "" : "frames 1\n");
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Slurp(script), "frames 1\n");
    }
}

TEST(RecordReplay, TheTargetIsWrittenOnlyOnceTheRunHasStarted) {
    const std::string dir = ScratchDir();
    const std::string kept = dir + "kept.script", fresh = dir + "fresh.script";
    std::ofstream(kept) << "# an earlier session\nframes 9\n";
    // A start that fails (no resources here) keeps an earlier recording and leaves no new one.
    for (const std::string& target : {kept, fresh}) {
        ProgramRun run = RunBrickbox(With(Headless(ScratchDir()), {"--assets", dir, "--record", target}), "frames 1\n");
        EXPECT_EQ(run.status, 2) << run.err;
    }
    EXPECT_EQ(Slurp(kept), "# an earlier session\nframes 9\n");
    EXPECT_FALSE(std::ifstream(fresh).good());
    // A run that starts writes it whole; the script's name (run.script) in another folder is no clash.
    const std::string sameName = dir + "run.script";
    for (const std::string& target : {kept, sameName}) {
        ProgramRun run = RunBrickbox(With(Headless(ScratchDir()), {"--record", target}), "frames 2\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Slurp(target).rfind("# brickbox recording", 0), 0u) << Slurp(target);
        EXPECT_NE(Slurp(target).find("\nframes 1\nexpect ---%20dump%20frame=2%20"), std::string::npos) << Slurp(target);
    }
    // A FIFO with a reader gets the recording as it comes.
    const std::string fifo = dir + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ProgramRun run = RunBrickbox(With(Headless(ScratchDir()), {"--record", fifo}), "frames 2\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    ::close(reader);
    EXPECT_NE(received.find("\nexpect ---\ndump\n"), std::string::npos) << received;
}

TEST(RecordReplay, AFifoWhoseReaderLeavesFailsTheRecordingAndNotThePlay) {
    const std::string data = ScratchDir();
    const std::string fifo = data + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ProgramDriver run(With(Headless(data), {"--record", fifo}));
    run.write("wait 1000\ndump\n");
    ASSERT_NE(run.readThrough("\n---\n"), "");  // recording by now
    ::close(reader);
    run.write("frames 5\ndump\n");
    EXPECT_NE(run.readThrough("\n---\n"), "");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_NE(run.errors().find("Record: cannot write " + fifo + ": Broken pipe"), std::string::npos) << run.errors();
}

}  // namespace
