#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RecordingState.h"
#include "app/Script.h"
#include "app/ScriptEncoding.h"
#include "tests/app/RunProgram.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The folder's files and their bytes, for "nothing was touched".
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        files[entry.path().string()] = entry.is_regular_file() ? ReadTestFile(entry.path().string()) : "(folder)";
    return files;
}

std::string LastDump(const std::string& out) {
    const size_t at = out.rfind("--- dump");
    return at == std::string::npos ? std::string() : out.substr(at);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The system's temporary folder and the player's default data folder moved into scratch folders for one
// test, so that it sees what a run leaves in either.
class MovedFolders {
public:
    MovedFolders() : m_tmp(ScratchDir()), m_home(ScratchDir()) {
        ::setenv("TMPDIR", m_tmp.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.c_str(), 1);
    }
    ~MovedFolders() {
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_DATA_HOME");
    }
    bool bothEmpty() const { return fs::is_empty(m_tmp) && fs::is_empty(m_home); }

private:
    std::string m_tmp, m_home;
};

// A player's data folder with best scores, a setting changed, and a configuration document kept with its
// icons, one of them named by two games; recorded with a service at its own address and the selector on,
// it replays with no option but --headless, in a fresh folder of its own that goes at the end, to the
// same screen at every frame.
TEST(RecordingState, AReplayWithNoOptionShowsWhatTheRecordedRunShowedAtEveryFrame) {
    testsupport::LocalHttpServer server;
    server.route("/config", testsupport::LocalHttpServer::Reply::answer(
                                200, R"({"moreGame":[{"name":"A","packageName":"com.a","icon":"http://x/a.png"},)"
                                     R"({"name":"B","packageName":"com.b","icon":"http://x/a.png"},)"
                                     R"({"name":"C","packageName":"com.c","icon":"http://x/c.png"}]})"));
    const std::string data = ScratchDir();
    fs::create_directory(data + "icons");
    std::ofstream(data + "icons/a.png") << PngDeclaring(8, 8, 300);
    std::ofstream(data + "icons/c.png") << PngDeclaring(9, 9, 200);
    const std::vector<std::string> service = {"--headless", "--host", "none", "--data-dir", data, "--config-url",
                                              server.url("/config"), "--backup-url", server.url("/backup")};
    // The document is kept, and the sound switched off.
    ProgramRun before = RunBrickbox(service, "wait 1000\ntap sound\nframes 2\n");
    ASSERT_EQ(before.status, 0) << before.err;
    std::ofstream(data + "HighScore.json") << "{\"HighScore\":[0,0,0,0,0,0,4321,0,0]}";

    const std::string recording = ScratchDir() + "session.script";
    std::string script = "wait 1000\ntap start\n";
    for (int i = 0; i < 90; ++i) script += "frames 1\ndump\n";
    std::vector<std::string> args = service;
    args.insert(args.end(), {"--selector", "on", "--record", recording});
    ProgramRun recorded = RunBrickbox(args, script);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_NE(LastDump(recorded.out).find("\nhiscore 004321\n"), std::string::npos) << recorded.out;
    ASSERT_NE(LastDump(recorded.out).find("\nsound 0\n"), std::string::npos) << recorded.out;
    const std::string journal = ReadTestFile(recording);
    EXPECT_EQ(journal.find("recording 1\n"), journal.find('\n') + 1) << journal;
    for (const std::string& line : {"option config-url " + server.url("/config") + "\n", std::string("option selector on\n"),
                                    std::string("state setting bool SOUND 0\n"), std::string("state file HighScore.json ")})
        EXPECT_EQ(Count(journal, line), 1u) << line << journal;
    EXPECT_EQ(Count(journal, "state file icons/a.png 300\n"), 1u) << journal;
    EXPECT_EQ(Count(journal, "state file icons/c.png 200\n"), 1u) << journal;
    EXPECT_EQ(Count(journal, "state setting text GameListAds "), 1u) << journal;

    const size_t asked = server.received().size();
    const std::map<std::string, std::string> kept = Contents(data);
    MovedFolders moved;
    ProgramRun replayed = RunBrickbox({"--headless"}, journal);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_EQ(server.received().size(), asked);
    EXPECT_TRUE(moved.bothEmpty());
    EXPECT_EQ(Contents(data), kept);
    // --replay plays it alike.
    ProgramRun again = RunBrickbox({"--headless", "--replay", recording}, "");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, recorded.out);
    EXPECT_TRUE(moved.bothEmpty());
}

// A replay whose last dump is not the recorded one says so in one line, with both frames, and fails; one
// that matches says nothing.
TEST(RecordingState, AReplayThatLeavesTheTrackSaysWhereAndFails) {
    const std::string recording = ScratchDir() + "session.script";
    std::vector<std::string> args = Headless(ScratchDir());
    args.insert(args.end(), {"--record", recording});
    ProgramRun recorded = RunBrickbox(args, "wait 1000\nkey down S\nframes 20\nkey up S\nframes 5\n");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string journal = ReadTestFile(recording);
    MovedFolders moved;
    ProgramRun same = RunBrickbox({"--headless"}, journal);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.err.find("left the track"), std::string::npos) << same.err;
    // Five frames more before the last dump.
    const size_t last = journal.rfind("\nframes 5\n");
    ASSERT_NE(last, std::string::npos) << journal;
    ProgramRun later = RunBrickbox({"--headless"}, journal.substr(0, last) + "\nframes 10\n" + journal.substr(last + 10));
    EXPECT_EQ(later.status, 1);
    EXPECT_NE(later.err.find("brickbox: the replay left the track: its dump at frame "), std::string::npos) << later.err;
    EXPECT_NE(later.err.find(" differs from the recorded one at frame "), std::string::npos) << later.err;
    EXPECT_EQ(Count(later.err, "left the track"), 1u) << later.err;
}

// The recording's lines of one kind left out: a replay names each request that then has no reply and each
// host call that has no answer, one line each with the frame it came at.
TEST(RecordingState, AReplayNamesEachRequestAndHostCallItHasNoRecordingFor) {
    const std::string recording = ScratchDir() + "session.script";
    std::vector<std::string> args = Headless(ScratchDir());
    args.insert(args.end(), {"--record", recording});
    ProgramRun recorded = RunBrickbox(args, "wait 1000\n");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string journal = ReadTestFile(recording);
    struct Case {
        const char* leftOut;
        std::string says;
    };
    const Case cases[] = {
        {"reply ", "the replay left the track at frame 0: the request to http://127.0.0.1:9/config?"},
        {"host getPackage", "The replay left the track at frame 0: the host call getPackage has no recorded answer"},
    };
    MovedFolders moved;
    ProgramRun whole = RunBrickbox({"--headless"}, journal);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(Count(whole.err, "left the track"), 0u) << whole.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftOut);
        std::string without;
        std::istringstream lines(journal);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(c.leftOut, 0) != 0) without += line + "\n";
        ProgramRun run = RunBrickbox({"--headless"}, without);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(Count(run.err, c.says), 1u) << run.err;
    }
    EXPECT_TRUE(moved.bothEmpty());
}

// A state section of `bytes` bytes in body lines.
std::string Body(size_t bytes) {
    std::string out;
    const std::string chunk(kReplyChunkBytes, 'x');
    for (size_t at = 0; at < bytes; at += kReplyChunkBytes)
        out += "body " + EncodeBase64(chunk.data(), std::min(kReplyChunkBytes, bytes - at)) + "\n";
    return out;
}

std::string StateFile(const std::string& path, size_t bytes) {
    return "state file " + path + " " + std::to_string(bytes) + "\n" + Body(bytes);
}

std::string Icons(size_t count, size_t bytes) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += StateFile("icons/" + std::to_string(i) + ".png", bytes);
    return out;
}

// Each cap of the state section at its bound replays; one past it, and any other bad recording, ends with
// one line and exit status 2, with the player's folders untouched: the one named, the default one, and
// the system's temporary folder.
TEST(RecordingState, BadRecordingsEndWithOneLineAndNothingOfThePlayersTouched) {
    const std::string head = "recording 1\nclock 1767225600\noffline\n";
    const std::string key(kMaxStateWordBytes, 'k');
    struct Case {
        const char* name;
        std::string text;
        std::string says;  // empty: the recording replays
    };
    const Case cases[] = {
        {"settings at their cap", head + "state setting text K " + std::to_string(kMaxStateSettingsBytes - 1) + "\n" +
                                      Body(kMaxStateSettingsBytes - 1), ""},
        {"settings past it", head + "state setting text K " + std::to_string(kMaxStateSettingsBytes) + "\n" +
                                 Body(kMaxStateSettingsBytes), "the settings pass their cap of 4194304 bytes"},
        {"a key at its cap", head + "state setting int " + key + " 1\n", ""},
        {"a key past it", head + "state setting int " + key + "k 1\n", "a key longer than its cap of 1024 bytes"},
        {"an option at its cap", head + "option config-url " + key + "\n", ""},
        {"an option past it", head + "option config-url " + key + "k\n", "a value longer than its cap of 1024 bytes"},
        {"high scores at their cap", head + StateFile("HighScore.json", kMaxStateHighScoreBytes), ""},
        {"high scores past it", head + StateFile("HighScore.json", kMaxStateHighScoreBytes + 1),
         "HighScore.json longer than its cap of 1048576 bytes"},
        {"an icon at its cap", head + StateFile("icons/a.png", kMaxStateIconBytes), ""},
        {"an icon past it", head + StateFile("icons/a.png", kMaxStateIconBytes + 1),
         "icons/a.png longer than its cap of 1048576 bytes"},
        {"icons at their count", head + Icons(kMaxStateIcons, 10), ""},
        {"icons past it", head + Icons(kMaxStateIcons + 1, 10), "more than 100 icons"},
        {"icons at their bytes", head + Icons(kMaxStateIconsBytes / kMaxStateIconBytes, kMaxStateIconBytes), ""},
        {"icons past them", head + Icons(kMaxStateIconsBytes / kMaxStateIconBytes, kMaxStateIconBytes) +
                                StateFile("icons/last.png", 1), "the icons pass their cap of 16777216 bytes"},
        {"a path up and out", head + StateFile("../HighScore.json", 1), "a path that leaves the data folder"},
        {"an absolute path", head + StateFile("/HighScore.json", 1), "a path that leaves the data folder"},
        {"a path up from the icons", head + StateFile("icons/../../x", 1), "a path that leaves the data folder"},
        {"another file", head + StateFile("settings.db", 1), "not a file of the data folder's state"},
        {"a file twice", head + StateFile("HighScore.json", 1) + StateFile("HighScore.json", 1), "HighScore.json twice"},
        {"state without a recording", "clock 1767225600\n" + StateFile("HighScore.json", 1),
         "option and state lines need a recording"},
        {"a recording named late", "clock 1767225600\nrecording 1\n", "a recording names itself in its first line"},
        {"another format", "recording 2\n", "a recording of format 2; this program replays format 1"},
        {"an unknown option", head + "option assets x\n", "not an option a recording carries"},
    };
    const std::string player = ScratchDir();
    std::ofstream(player + "HighScore.json") << "{\"HighScore\":[1,2,3,4,5,6,7,8,9]}";
    const std::map<std::string, std::string> kept = Contents(player);
    MovedFolders moved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = RunBrickbox({"--headless"}, c.text + "frames 1\n");
        if (c.says.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            // Named, the player's folder is left as it was.
            ProgramRun named = RunBrickbox({"--headless", "--data-dir", player}, c.text);
            EXPECT_EQ(named.status, 2) << named.err;
            EXPECT_EQ(Contents(player), kept);
        }
        EXPECT_TRUE(moved.bothEmpty());
    }
}

// A recording no larger than its cap replays; one byte more is refused before anything runs. So is a file
// given to --replay that is not a recording.
TEST(RecordingState, ARecordingPastItsSizeOrNoRecordingIsRefused) {
    const std::string dir = ScratchDir();
    MovedFolders moved;
    const std::string start = "recording 1\nclock 1767225600\noffline\nframes 1\n";
    for (size_t size : {kMaxRecordingBytes, kMaxRecordingBytes + 1}) {
        const std::string path = dir + "big.script";
        {
            std::ofstream out(path, std::ios::binary);
            out << start;
            const std::string comment = "#" + std::string(4000, 'c') + "\n";
            size_t written = start.size();
            for (; written + comment.size() <= size; written += comment.size()) out << comment;
            out << std::string(size - written - 1, '#') << "\n";
        }
        ASSERT_EQ(fs::file_size(path), size);
        ProgramRun run = RunBrickbox({"--headless", "--replay", path}, "");
        if (size == kMaxRecordingBytes) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find("a recording of more than 67108864 bytes"), std::string::npos) << run.err;
        }
        fs::remove(path);
    }
    const std::string plain = dir + "plain.script";
    std::ofstream(plain) << "frames 1\n";
    ProgramRun run = RunBrickbox({"--headless", "--replay", plain}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "brickbox: " + plain + " is not a recording\n");
    ProgramRun both = RunBrickbox({"--headless", "--replay", plain, "--script", plain}, "");
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "brickbox: --replay and --script: one or the other\n");
    EXPECT_TRUE(moved.bothEmpty());
    // The help names it.
    ProgramRun help = RunBrickbox({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  --replay FILE "), std::string::npos) << help.out;
}

}  // namespace
