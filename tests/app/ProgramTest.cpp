#include <gtest/gtest.h>

#include "tests/app/RunProgram.h"

namespace {

// Offline: nothing listens on port 9, so the start-up chain hands over within a few frames.
std::vector<std::string> Headless(const std::string& dataDir) {
    return {"--headless", "--host", "none", "--data-dir", dataDir, "--config-url", "http://127.0.0.1:9/config",
            "--backup-url", "http://127.0.0.1:9/backup"};
}

// Lets the start-up chain hand over to the console.
constexpr const char* kStartUp = "wait 200\n";

TEST(Program, ScriptWithWaitsAndKeysExitsCleanly) {
    ProgramRun run = RunBrickbox(Headless(TempDir()), "wait 500\nkey down A\nframes 3\nkey up A\nkey down F5\n");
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
    ProgramRun run = RunBrickbox(Headless(TempDir()), script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<long> frames;
    const std::string marker = "--- dump frame=";
    for (size_t at = run.out.find(marker); at != std::string::npos; at = run.out.find(marker, at + 1))
        frames.push_back(std::stol(run.out.substr(at + marker.size())));
    ASSERT_EQ(frames.size(), std::size(cases) + 1) << run.out;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(frames[i + 1] - frames[i], cases[i].frames) << "wait " << cases[i].ms;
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
        {{"--headless", "--host", "none", "--data-dir", TempDir()}, "wait 10\nwiggle 3\n", "line 2"},
        {{"--headless", "--host", "none", "--data-dir", TempDir()}, "frames x\n", "line 1"},
        {{"--headless", "--host", "none", "--data-dir", TempDir()}, "frames 3\nwait 1e300\n", "line 2"},
        {{"--headless", "--host", "none", "--data-dir", TempDir()}, "frames 2.5\n", "line 1"},
        {{"--headless", "--host", "none", "--data-dir", TempDir()}, "tap row inf\n", "line 1"},
        {{"--headless", "--clock", "inf"}, "", "--clock"},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunBrickbox(c.args, c.script);
        EXPECT_EQ(run.status, 2) << c.mentions;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(Program, FirstDumpShowsTheBlockGameRunning) {
    ProgramRun run = RunBrickbox(Headless(TempDir()), std::string(kStartUp) + "dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"screen console\n", "scene 8\n", "paused 0\n", "sound 1\n", "score 000000\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    EXPECT_NE(run.err.find("Old Scene: 0   Current Scene: 8"), std::string::npos);
}

TEST(Program, StartPausesAndSoundChoiceSurvivesARestart) {
    std::string data = TempDir();
    ProgramRun first = RunBrickbox(Headless(data), std::string(kStartUp) + "tap start\ndump\ntap start\ndump\ntap sound\ndump\n");
    ASSERT_EQ(first.status, 0) << first.err;
    size_t a = first.out.find("paused 1"), b = first.out.find("paused 0", a), c = first.out.find("sound 0", b);
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    EXPECT_NE(c, std::string::npos);
    ProgramRun second = RunBrickbox(Headless(data), std::string(kStartUp) + "dump\n");
    EXPECT_NE(second.out.find("sound 0"), std::string::npos) << second.out;
}

}  // namespace
