// The desktop's controls end to end: keys by name, the gamepad, the focus, the save on leaving and
// the game selector, each through a headless run of the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/app/RunProgram.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// From the end of one dump line to the end of that dump.
std::string Field(const std::string& out, const std::string& name, size_t from = 0) {
    size_t at = out.find("\n" + name + " ", from);
    if (at == std::string::npos) return "";
    at += name.size() + 2;
    return out.substr(at, out.find('\n', at) - at);
}

// The block game's first cleared row (10 points), as the game-over script plays it.
std::string FirstRowScript() {
    const std::string text = Slurp(std::string(BRICKBOX_SCRIPTS_DIR) + "/gameover.script");
    return text.substr(0, text.find("# One row"));
}

constexpr const char* kScoreTen = "{\"HighScore\":[0,0,0,0,0,0,10,0,0]}";

// The crossing game's frog moves at once for up, left, right and fire; the block game's piece falls
// faster for down.
constexpr const char* kFrogReady = "wait 1000\nscene 6\nframes 2\n";
constexpr const char* kPieceReady = "wait 1000\nscene 8\nframes 2\n";

std::string PressAndRelease(const std::string& downLine) {
    std::string up = downLine;
    up.replace(up.find(" down "), 6, " up ");
    return downLine + "\n" + up + "\n";
}

std::vector<size_t> Dumps(const std::string& out) {
    std::vector<size_t> dumps;
    for (size_t at = out.find("--- dump"); at != std::string::npos; at = out.find("--- dump", at + 1)) dumps.push_back(at);
    return dumps;
}

std::vector<std::string> SelectorOn(const std::string& data) {
    std::vector<std::string> args = Headless(data);
    args.insert(args.end(), {"--selector", "on"});
    return args;
}

TEST(DesktopControls, EveryNewKeyActsAsItsTwin) {
    struct Case {
        const char* start;
        const char* press;  // a "key down" or "gamepad down" line
        const char* twin;   // the line it must act as
    };
    const Case cases[] = {
        {kFrogReady, "key down Left", "key down A"},          {kFrogReady, "key down Right", "key down D"},
        {kFrogReady, "key down Up", "key down W"},            {kPieceReady, "key down Down", "key down S"},
        {kFrogReady, "key down Return", "key down K"},        {kFrogReady, "key down P", "key down SPACE"},
        {kFrogReady, "key down left", "key down a"},          {kFrogReady, "key down RETURN", "key down k"},
        {kFrogReady, "gamepad down dpad-left", "key down A"}, {kFrogReady, "gamepad down dpad-right", "key down D"},
        {kFrogReady, "gamepad down dpad-up", "key down W"},   {kPieceReady, "gamepad down dpad-down", "key down S"},
        {kFrogReady, "gamepad down a", "key down K"},         {kFrogReady, "gamepad down start", "key down SPACE"},
    };
    const std::string after = "frames 2\ndump\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        const ProgramRun none = RunBrickbox(Headless(ScratchDir()), c.start + after);
        const ProgramRun key = RunBrickbox(Headless(ScratchDir()), c.start + PressAndRelease(c.press) + after);
        const ProgramRun twin = RunBrickbox(Headless(ScratchDir()), c.start + PressAndRelease(c.twin) + after);
        ASSERT_EQ(key.status, 0) << key.err;
        EXPECT_EQ(key.out, twin.out);
        EXPECT_NE(key.out, none.out);  // the twin does something, so the comparison means something
    }
}

TEST(DesktopControls, KeysWithNothingToDoInAGameChangeNothing) {
    const std::string after = "frames 2\ndump\n";
    const ProgramRun none = RunBrickbox(Headless(ScratchDir()), std::string(kFrogReady) + after);
    for (const char* press : {"key down Escape", "key down F11"}) {
        const ProgramRun key = RunBrickbox(Headless(ScratchDir()), kFrogReady + PressAndRelease(press) + after);
        EXPECT_EQ(key.out, none.out) << press;
    }
}

TEST(DesktopControls, GamepadBackRAndBackspaceReset) {
    for (const char* reset : {"gamepad down back", "key down R", "key down Backspace"}) {
        for (bool selector : {false, true}) {
            const std::string data = ScratchDir();
            const ProgramRun run = RunBrickbox(selector ? SelectorOn(data) : Headless(data),
                                               std::string(kFrogReady) + reset + "\ndump\n");
            EXPECT_EQ(Field(run.out, "scene"), "0") << reset << " " << selector << run.out;
        }
    }
}

TEST(DesktopControls, ATapShorterThanAFrameStillMovesThePieceOnce) {
    const std::string start = "wait 1000\nscene 8\nframes 2\n";
    const ProgramRun none = RunBrickbox(Headless(ScratchDir()), start + "frames 3\ndump\n");
    const ProgramRun held = RunBrickbox(Headless(ScratchDir()), start + "key down A\nframes 1\nkey up A\nframes 2\ndump\n");
    const ProgramRun tap = RunBrickbox(Headless(ScratchDir()), start + "key down A\nkey up A\nframes 3\ndump\n");
    ASSERT_EQ(tap.status, 0) << tap.err;
    EXPECT_NE(held.out, none.out);
    EXPECT_EQ(tap.out, held.out);
}

TEST(DesktopControls, LosingTheFocusPausesAGameUntilThePlayerResumes) {
    const ProgramRun run = RunBrickbox(
        Headless(ScratchDir()),
        "wait 1000\nscene 8\nframes 2\nfocus lost\ndump\nfocus gained\nframes 60\ndump\nkey down P\nkey up P\ndump\n"
        "tap reset\nfocus lost\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> paused;
    for (size_t at = run.out.find("--- dump"); at != std::string::npos; at = run.out.find("--- dump", at + 1))
        paused.push_back(Field(run.out, "paused", at));
    // Paused, still paused on return, resumed by the player; the game-over scene does not pause.
    EXPECT_EQ(paused, (std::vector<std::string>{"1", "1", "0", "0"}));
}

TEST(DesktopControls, LeavingSavesTheNewBestScore) {
    for (const char* ending : {"quit\n", ""}) {
        const std::string data = ScratchDir();
        const ProgramRun run = RunBrickbox(Headless(data), FirstRowScript() + "dump\n" + ending);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(Field(run.out, "hiscore"), "000010");
        EXPECT_EQ(Slurp(data + "HighScore.json"), kScoreTen) << "ending '" << ending << "'";
    }
}

TEST(DesktopControls, ATerminatingSignalSavesTheNewBestScore) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const std::string data = ScratchDir();
        std::ofstream(data + "run.script") << FirstRowScript() << "dump\nframes 1000000000\n";
        std::vector<std::string> args = Headless(data);
        args.push_back("--script");
        args.push_back(data + "run.script");
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::vector<char*> argv{const_cast<char*>(BRICKBOX_BINARY)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(BRICKBOX_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // Signalled once its dump shows the new best score, while it runs its endless frames.
        std::string seen;
        char buffer[4096];
        for (ssize_t n; seen.find("\n---\n") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<size_t>(n));
        ASSERT_EQ(Field(seen, "hiscore"), "000010") << seen;
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out[0]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig;
        EXPECT_EQ(Slurp(data + "HighScore.json"), kScoreTen) << "signal " << sig;
    }
}

TEST(DesktopControls, AClosedOutputStopsThePrintingAndNotThePlayOrTheSave) {
    const std::string data = ScratchDir();
    ProgramDriver run(Headless(data));
    run.write(FirstRowScript() + "dump\n");
    ASSERT_EQ(Field(run.readThrough("\n---\n"), "hiscore"), "000010");
    run.closeOutput();
    // Each dump now fails to print; the frames after them still run.
    run.write("dump\nframes 5\ndump\nframes 5\n");
    EXPECT_EQ(run.finish(), 0) << run.errors();
    EXPECT_EQ(Slurp(data + "HighScore.json"), kScoreTen);
}

// The program with a script file, every file it writes capped at `fileBytes` (a full disk: writes past
// it fail with EFBIG); what it logged, and its exit status.
ProgramRun RunOnAFullDisk(const std::string& data, const std::string& script, rlim_t fileBytes) {
    std::ofstream(data + "run.script") << script;
    std::vector<std::string> args = Headless(data);
    args.insert(args.end(), {"--script", data + "run.script"});
    int err[2];
    ProgramRun run;
    if (::pipe(err) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::dup2(::open("/dev/null", O_WRONLY), 1);
        ::close(err[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{fileBytes, fileBytes};
        ::setrlimit(RLIMIT_FSIZE, &full);
        std::vector<char*> argv{const_cast<char*>(BRICKBOX_BINARY)};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(BRICKBOX_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DesktopControls, AFinalSaveThatFailsFailsTheRunAndTheNextStartKeepsTheBest) {
    // A folder in the file's place: the best waits in the settings, and the next start saves it.
    const std::string data = ScratchDir();
    std::filesystem::create_directory(data + "HighScore.json");
    ProgramRun run = RunBrickbox(Headless(data), FirstRowScript() + "dump\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("High scores not saved: cannot write " + data + "./HighScore.json: Is a directory; kept "
                           "until a save succeeds in " + data),
              std::string::npos)
        << run.err;
    std::filesystem::remove(data + "HighScore.json");
    run = RunBrickbox(Headless(data), "wait 1000\n");  // to the console
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(data + "HighScore.json"), kScoreTen);

    // Another copy stopped (Ctrl+Z) while it holds the lock: the line names the lock file.
    const std::string held = ScratchDir();
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((held + "HighScore.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int holderStatus = 0;
    ASSERT_EQ(::waitpid(holder, &holderStatus, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(holderStatus));
    run = RunBrickbox(Headless(held), FirstRowScript() + "dump\n");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, &holderStatus, 0);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("High scores not saved: " + held + "./HighScore.json.lock is held by another process; kept "
                           "until a save succeeds in " + held),
              std::string::npos)
        << run.err;
    run = RunBrickbox(Headless(held), "wait 1000\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(held + "HighScore.json"), kScoreTen);

    // A full disk, where nothing can be kept: the line says so, and the run fails.
    const std::string full = ScratchDir();
    ASSERT_EQ(RunBrickbox(Headless(full), "wait 1000\n").status, 0);
    run = RunOnAFullDisk(full, FirstRowScript() + "dump\n", 16);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("High scores not saved: cannot write " + full + "./HighScore.json: File too large; "),
              std::string::npos)
        << run.err;
}

// A real filesystem that fills up (a small tmpfs, where mounting is allowed): the save that finds no
// room fails the run and says why, and that the settings could not keep the best either.
TEST(DesktopControls, ASaveOnAFilledDiskFailsTheRunAndSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    const std::string disk = ScratchDir();
    if (::system(("mount -t tmpfs -o size=2m tmpfs " + disk).c_str()) != 0) GTEST_SKIP() << "no tmpfs here";
    ASSERT_EQ(RunBrickbox(Headless(disk), "wait 1000\n").status, 0);
    {
        // Every block left taken.
        std::ofstream filler(disk + "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    const ProgramRun run = RunBrickbox(Headless(disk), FirstRowScript() + "dump\n");
    ::system(("umount " + disk).c_str());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("High scores not saved: cannot write " + disk + "./HighScore.json: No space left on device; "
                           "nor can they be kept in"),
              std::string::npos)
        << run.err;
}

// The board as the chooser draws a frame of a game's attract animation.
std::string AnimationBoard(char letter, int frame) {
    const std::string text =
        Slurp(std::string(BRICKBOX_SCRIPTS_DIR) + "/../../../resources/Anims/" + letter + "1_" + std::to_string(frame) + ".txt");
    std::string board;
    for (char c : text) {
        if (c != '0' && c != '-') continue;
        board += c == '0' ? '#' : '.';
        if (board.size() % (10 + 1) == 10) board += '\n';
    }
    return board;
}

std::string Board(const std::string& out, size_t from) {
    size_t at = out.find("\nboard\n", from) + 7;
    return out.substr(at, out.find("---", at) - at);
}

TEST(DesktopControls, TheSelectorComesFirstAndOffersEveryGameWithItsNumberBestScoreSpeedAndLevel) {
    const std::string data = ScratchDir();
    std::ofstream(data + "HighScore.json") << "{\"HighScore\":[11,22,33,44,55,66,77,88,99]}";
    std::string script = "wait 1000\nframes 1\ndump\n";
    for (int i = 0; i < 9; ++i) script += "tap right\ndump\n";
    script += "tap left\ndump\n";
    // On to the snake (index 2), which reads speed and level at its start.
    script += "tap left\ntap left\ntap left\ntap down\ndump\nkey down Up\nkey up Up\nkey down W\nkey up W\ndump\n";
    script += "tap fire\ntap fire\ndump\ntap start\nframes 1\ndump\n";
    // Each game keeps its own choice.
    script += "scene 1\nframes 1\ntap right\ndump\ntap left\ndump\n";
    const ProgramRun on = RunBrickbox(SelectorOn(data), script);
    ASSERT_EQ(on.status, 0) << on.err;
    const std::vector<size_t> dumps = Dumps(on.out);
    ASSERT_EQ(dumps.size(), 17u);
    for (int i = 0; i <= 9; ++i) {
        const int game = (6 + i) % 9;
        SCOPED_TRACE(game);
        EXPECT_EQ(Field(on.out, "scene", dumps[i]), "1");
        EXPECT_EQ(Field(on.out, "score", dumps[i]), "00000" + std::to_string(game + 1));
        EXPECT_EQ(Field(on.out, "hiscore", dumps[i]), "0000" + std::to_string(11 * (game + 1)));
        // The first dump comes a second after the start: the animation's second frame.
        EXPECT_EQ(Board(on.out, dumps[i]), AnimationBoard(static_cast<char>('a' + game), i == 0 ? 2 : 1));
        EXPECT_EQ(Field(on.out, "speed", dumps[i]), "0");
        EXPECT_EQ(Field(on.out, "level", dumps[i]), "0");
    }
    EXPECT_EQ(Field(on.out, "hiscore", dumps[10]), "000066");  // left: from 6 back to 5
    EXPECT_EQ(Field(on.out, "score", dumps[11]), "000003");
    EXPECT_EQ(Field(on.out, "speed", dumps[11]), "10");  // down from 0 runs round to 10
    EXPECT_EQ(Field(on.out, "speed", dumps[12]), "1");
    EXPECT_EQ(Field(on.out, "level", dumps[13]), "2");
    EXPECT_EQ(Field(on.out, "scene", dumps[14]), "4");
    EXPECT_EQ(Field(on.out, "speed", dumps[14]), "1");
    EXPECT_EQ(Field(on.out, "level", dumps[14]), "2");
    EXPECT_EQ(Field(on.out, "score", dumps[15]), "000004");
    EXPECT_EQ(Field(on.out, "speed", dumps[15]), "0");
    EXPECT_EQ(Field(on.out, "score", dumps[16]), "000003");
    EXPECT_EQ(Field(on.out, "speed", dumps[16]), "1");
    EXPECT_EQ(Field(on.out, "level", dumps[16]), "2");

    // Remembered without the option: the next start offers the game chosen last, at its speed and level.
    const ProgramRun remembered = RunBrickbox(Headless(data), "wait 1000\nframes 1\ndump\n");
    EXPECT_EQ(Field(remembered.out, "scene"), "1") << remembered.out;
    EXPECT_EQ(Field(remembered.out, "score"), "000003");
    EXPECT_EQ(Field(remembered.out, "hiscore"), "000033");
    EXPECT_EQ(Field(remembered.out, "speed"), "1");
    EXPECT_EQ(Field(remembered.out, "level"), "2");
    // Off again, the block game starts at once and the chooser offers it whatever is pressed.
    std::vector<std::string> args = SelectorOn(data);
    args.back() = "off";
    const ProgramRun off =
        RunBrickbox(args, "wait 1000\ndump\nscene 1\nframes 1\ntap right\nkey down Up\nkey up Up\ntap fire\ndump\n");
    EXPECT_EQ(Field(off.out, "scene"), "8") << off.out;
    const size_t chooser = Dumps(off.out).back();
    EXPECT_EQ(Field(off.out, "score", chooser), "000000");
    EXPECT_EQ(Field(off.out, "hiscore", chooser), "000077");
    EXPECT_EQ(Field(off.out, "speed", chooser), "0");
    EXPECT_EQ(Field(off.out, "level", chooser), "0");
}

TEST(DesktopControls, TheBlockGameStartsAtTheChosenSpeedAndLevel) {
    std::string script = "wait 1000\nframes 1\n";
    for (int i = 0; i < 5; ++i) script += "key down Up\nkey up Up\n";
    script += "tap fire\ntap fire\ntap fire\ntap start\nframes 1\ndump\n";
    const ProgramRun run = RunBrickbox(SelectorOn(ScratchDir()), script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Field(run.out, "scene"), "8") << run.out;
    EXPECT_EQ(Field(run.out, "speed"), "5");
    EXPECT_EQ(Field(run.out, "level"), "3");
    const std::string board = Board(run.out, 0);
    for (int row = 0; row < 20; ++row) {
        const std::string cells = board.substr(static_cast<size_t>(row) * 11, 10);
        SCOPED_TRACE(row);
        if (row >= 17) {
            EXPECT_NE(cells.find('#'), std::string::npos);
            EXPECT_NE(cells.find('.'), std::string::npos);  // never a whole row, which could not be cleared
        } else if (row >= 4) {
            EXPECT_EQ(cells, "..........");  // above them only the falling piece
        }
    }
}

TEST(DesktopControls, UpTurnsWithTheSelectorOnly) {
    struct Case {
        const char* what;
        bool selector;
        const char* start;
        const char* press;
        const char* twin;  // what the press acts as; nullptr: it changes nothing
    };
    const std::string piece = "wait 1000\nframes 1\ntap start\nframes 2\n";
    const std::string snake = "wait 1000\nframes 1\ntap left\ntap left\ntap left\ntap left\ntap start\nframes 2\n";
    const Case cases[] = {
        {"up turns the piece", true, piece.c_str(), "key down Up\nkey up Up\n", "tap fire\n"},
        {"the up button turns the piece", true, piece.c_str(), "tap up\n", "tap fire\n"},
        {"the up button turns the snake", true, snake.c_str(), "tap up\n", "key down W\nkey up W\n"},
        {"up does nothing in the block game", false, "wait 1000\nscene 8\nframes 2\n", "key down Up\nkey up Up\n", nullptr},
    };
    const std::string after = "frames 2\ndump\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = [&](const std::string& press) {
            const std::string data = ScratchDir();
            return RunBrickbox(c.selector ? SelectorOn(data) : Headless(data), c.start + press + after);
        };
        const ProgramRun none = run("");
        const ProgramRun pressed = run(c.press);
        ASSERT_EQ(pressed.status, 0) << pressed.err;
        if (!c.twin) {
            EXPECT_EQ(pressed.out, none.out);
            continue;
        }
        EXPECT_EQ(Board(pressed.out, 0), Board(run(c.twin).out, 0));
        EXPECT_NE(Board(pressed.out, 0), Board(none.out, 0));
    }
    // Without the selector there is no up button to press.
    const ProgramRun off = RunBrickbox(Headless(ScratchDir()), "wait 1000\ntap up\n");
    EXPECT_EQ(off.status, 2);
    EXPECT_NE(off.err.find("no control 'up' on the screen"), std::string::npos) << off.err;
}

TEST(DesktopControls, GSwitchesTheSelectorAndTheNextStartHonoursIt) {
    const std::string data = ScratchDir();
    // In a game the game goes on; between games the chooser becomes the selector at once.
    const ProgramRun first = RunBrickbox(
        Headless(data), "wait 1000\nkey down G\nkey up G\nframes 1\ndump\nscene 1\nframes 1\ndump\nkey down g\nkey up g\ndump\n"
                        "key down G\nkey up G\ntap right\ndump\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<size_t> dumps = Dumps(first.out);
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(Field(first.out, "scene", dumps[0]), "8");
    EXPECT_EQ(Field(first.out, "score", dumps[1]), "000007");
    EXPECT_EQ(Field(first.out, "score", dumps[2]), "000000");  // off: the chooser of the block game
    EXPECT_EQ(Field(first.out, "score", dumps[3]), "000008");
    EXPECT_NE(first.err.find("Game selector on"), std::string::npos);
    const ProgramRun second = RunBrickbox(Headless(data), "wait 1000\nframes 1\ndump\nkey down G\nkey up G\n");
    EXPECT_EQ(Field(second.out, "scene"), "1") << second.out;
    EXPECT_EQ(Field(second.out, "score"), "000008");
    const ProgramRun third = RunBrickbox(Headless(data), "wait 1000\nframes 1\ndump\n");
    EXPECT_EQ(Field(third.out, "scene"), "8") << third.out;
}

TEST(DesktopControls, TheSelectorsSpeedAndLevelRunRoundAtTen) {
    std::string script = "wait 1000\nscene 1\nframes 1\n";
    for (int i = 0; i < 10; ++i) script += "key down Up\nkey up Up\ntap fire\n";
    script += "dump\nkey down Up\nkey up Up\ntap fire\ndump\n";
    const ProgramRun run = RunBrickbox(SelectorOn(ScratchDir()), script);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t second = run.out.find("--- dump", 1);
    EXPECT_EQ(Field(run.out, "speed"), "10");
    EXPECT_EQ(Field(run.out, "level"), "10");
    EXPECT_EQ(Field(run.out, "speed", second), "0");
    EXPECT_EQ(Field(run.out, "level", second), "0");
}

}  // namespace
