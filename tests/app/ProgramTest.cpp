#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/Script.h"
#include "tests/app/RunProgram.h"

namespace {

// Lets the start-up chain hand over to the console.
constexpr const char* kStartUp = "wait 200\n";

TEST(Program, ScriptWithWaitsAndKeysExitsCleanly) {
    ProgramRun run = RunBrickbox(Headless(ScratchDir()), "wait 500\nkey down A\nframes 3\nkey up A\nkey down Escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Program, WaitRunsWholeFramesUntilItsTimeHasPassed) {
    struct Case {
        const char* ms;
        int frames;  // of 1000/60 ms
    };
    const Case cases[] = {{"0", 0}, {"1", 1}, {"16.6666666667", 1}, {"17", 2}, {"20", 2}, {"50", 3}, {"1000", 60}};
    std::string script = std::string(kStartUp) + "dump\n";
    for (const Case& c : cases) script += std::string("wait ") + c.ms + "\ndump\n";
    ProgramRun run = RunBrickbox(Headless(ScratchDir()), script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<long> frames;
    const std::string marker = "--- dump frame=";
    for (size_t at = run.out.find(marker); at != std::string::npos; at = run.out.find(marker, at + 1))
        frames.push_back(std::stol(run.out.substr(at + marker.size())));
    ASSERT_EQ(frames.size(), std::size(cases) + 1) << run.out;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(frames[i + 1] - frames[i], cases[i].frames) << "wait " << cases[i].ms;
}

// One frame counter: frames run while the console is in the background count as any other, as the
// recorder counts them.
TEST(Program, TheDumpCountsTheFramesRunInTheBackground) {
    ProgramRun run = RunBrickbox(Headless(ScratchDir()),
                                 std::string(kStartUp) + "dump\nbackground\nframes 5\nforeground\nframes 5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string marker = "--- dump frame=";
    const size_t first = run.out.find(marker), second = run.out.find(marker, first + 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_EQ(std::stol(run.out.substr(second + marker.size())) - std::stol(run.out.substr(first + marker.size())), 10);
}

TEST(Program, BadInputEndsWithOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--headless", "--frobnicate"}, "", "--frobnicate"},
        {{"--headless", "--script", "/nonexistent/script"}, "", "/nonexistent/script"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "wait 10\nwiggle 3\n", "line 2"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "frames x\n", "line 1"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "frames 3\nwait 1e300\n", "line 2"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "frames 2.5\n", "line 1"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "tap row inf\n", "line 1"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "frames 1\nkey down F5\n", "line 2"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, "gamepad down W\n", "line 1"},
        {{"--headless", "--clock", "inf"}, "", "--clock"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()}, std::string("frames 1\ndump\0\n", 15), "line 2"},
        {{"--headless", "--host", "none", "--data-dir", ScratchDir()},
         "frames 1\ndump\n" + std::string(kMaxScriptLineBytes + 1, '#') + "\n", "line 3"},
        {{"--headless", "--script", ScratchDir()}, "", "a directory"},
        {{"--headless", "--script", "/dev/zero"}, "", "/dev/zero"},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunBrickbox(c.args, c.script);
        EXPECT_EQ(run.status, 2) << c.mentions;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// A copy of the install's resources with one file removed or cut short: what the console needs ends the
// run with a line naming it; the font is optional and the games play on without it.
TEST(Program, ADamagedInstallNamesTheFileOrPlaysOnWithoutTheFont) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        bool cut;  // else removed
        int status;
        const char* mentions;
    };
    const Case cases[] = {
        {"Plists/brick_retro.bbx", false, 2, "Plists/brick_retro.plist"},
        {"Plists/brick_retro.bbx", true, 2, "Plists/brick_retro.plist"},
        {"Plists/brick_retro.plist", true, 2, "Plists/brick_retro.plist"},
        {"Plists/Font.png", false, 2, "Plists/Font.plist"},
        {"fonts/arial.ttf", false, 0, "fonts/arial.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path assets = ScratchDir();
        fs::copy(BRICKBOX_RESOURCES_DIR, assets / "resources", fs::copy_options::recursive);
        const fs::path damaged = assets / "resources" / c.file;
        ASSERT_TRUE(fs::is_regular_file(damaged));
        if (c.cut) {
            fs::resize_file(damaged, fs::file_size(damaged) / 2);
        } else {
            fs::remove(damaged);
        }
        std::vector<std::string> args = Headless(ScratchDir());
        args.insert(args.end(), {"--assets", assets.string()});
        ProgramRun run = RunBrickbox(args, std::string(kStartUp) + "dump\n");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("--- dump") != std::string::npos, c.status == 0);
    }
}

TEST(Program, FirstDumpShowsTheBlockGameRunning) {
    ProgramRun run = RunBrickbox(Headless(ScratchDir()), std::string(kStartUp) + "dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"screen console\n", "scene 8\n", "paused 0\n", "sound 1\n", "score 000000\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    EXPECT_NE(run.err.find("Old Scene: 0   Current Scene: 8"), std::string::npos);
}

TEST(Program, StartPausesAndSoundChoiceSurvivesARestart) {
    std::string data = ScratchDir();
    ProgramRun first = RunBrickbox(Headless(data), std::string(kStartUp) + "tap start\ndump\ntap start\ndump\ntap sound\ndump\n");
    ASSERT_EQ(first.status, 0) << first.err;
    size_t a = first.out.find("paused 1"), b = first.out.find("paused 0", a), c = first.out.find("sound 0", b);
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    EXPECT_NE(c, std::string::npos);
    ProgramRun second = RunBrickbox(Headless(data), std::string(kStartUp) + "dump\n");
    EXPECT_NE(second.out.find("sound 0"), std::string::npos) << second.out;
}

// Standard input is read as it comes: a driver writes a command and reads its dump before the next.
TEST(Program, ADriverReadsEachDumpBeforeWritingMore) {
    ProgramDriver driver(Headless(ScratchDir()));
    driver.write(std::string(kStartUp) + "dump\n");
    EXPECT_NE(driver.readThrough("\n---\n").find("paused 0\n"), std::string::npos);
    driver.write("tap start\ndump\n");
    EXPECT_NE(driver.readThrough("\n---\n").find("paused 1\n"), std::string::npos);
    EXPECT_EQ(driver.finish(), 0) << driver.errors();
}

// A stream cannot be checked before it runs: the lines before a bad one have run, none after it.
TEST(Program, AStreamStopsAtItsFirstBadLine) {
    ProgramDriver driver(Headless(ScratchDir()));
    driver.write("frames 2\ndump\nwiggle 3\ndump\n");
    EXPECT_NE(driver.readThrough("\n---\n").find("frame=2 "), std::string::npos);
    EXPECT_EQ(driver.finish(), 2);
    EXPECT_EQ(driver.readThrough("\n---\n"), "");
    EXPECT_NE(driver.errors().find("brickbox: script line 3: not a command: wiggle 3\n"), std::string::npos)
        << driver.errors();
}

// An X display with no server behind it, or a video driver that draws nowhere: no invisible run.
TEST(Program, WithoutARealWindowItSaysSoAndEnds) {
    const char* kDeadDisplay = ":31999";
    if (std::filesystem::exists("/tmp/.X11-unix/X31999")) GTEST_SKIP() << "an X server listens on " << kDeadDisplay;
    const char* kSaved[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR", "LSAN_OPTIONS"};
    std::vector<std::pair<std::string, const char*>> saved;
    for (const char* name : kSaved) saved.emplace_back(name, getenv(name));
    std::vector<std::string> values;
    for (auto& [name, value] : saved) values.push_back(value ? value : "");
    ::setenv("DISPLAY", kDeadDisplay, 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("XDG_RUNTIME_DIR", ScratchDir().c_str(), 1);  // Wayland's probe stays quiet
    // SDL's video start leaves the session bus library's allocations behind, which are not ours.
    ::setenv("LSAN_OPTIONS", "print_suppressions=0:suppressions=" BRICKBOX_LSAN_SUPPRESSIONS, 1);
    const std::string dataDir = ScratchDir();
    for (const char* driver : {"", "offscreen", "dummy"}) {
        if (*driver)
            ::setenv("SDL_VIDEODRIVER", driver, 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        ProgramRun run = RunBrickbox({"--host", "none", "--data-dir", dataDir}, "quit\n");
        EXPECT_NE(run.status, 0) << driver;
        EXPECT_NE(run.err.find("no display to open a window on"), std::string::npos) << driver << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << driver << run.err;
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].second)
            ::setenv(saved[i].first.c_str(), values[i].c_str(), 1);
        else
            ::unsetenv(saved[i].first.c_str());
    }
}

// A screenshot that cannot be written whole fails the run and leaves nothing behind.
TEST(Program, AFailedScreenshotIsAnErrorAndLeavesNoFile) {
    const std::string folder = ScratchDir();
    constexpr rlim_t kFullDisk = 64 * 1024;  // bytes a file may grow to: under a picture's size
    struct Case {
        std::string target;
        bool diskFull;
    };
    const Case cases[] = {{"/dev/full", false}, {folder + "missing/shot.png", false}, {folder + "shot.png", true}};
    for (const Case& c : cases) {
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        if (c.diskFull) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            rlimit full = before;
            full.rlim_cur = kFullDisk;
            ::setrlimit(RLIMIT_FSIZE, &full);
        }
        const std::string script = std::string(kStartUp) + "screenshot " + c.target + "\ndump\n";
        ProgramRun run = RunBrickbox(Headless(ScratchDir()), script);
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(run.status, 2) << c.target;
        EXPECT_NE(run.err.find("script line 2: cannot write " + c.target), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("--- dump"), std::string::npos) << c.target;  // the run stopped there
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    struct stat device {};
    EXPECT_TRUE(::stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode));
}

}  // namespace
