// Runs every script under tests/app/scripts and checks its "# expect:" lines against the dump printed
// just before each: "<field> <value>" for a dump line, "board row N <cells>" and
// "preview row N <cells>" for one row. "# expect-host: <calls>|none" names the host calls logged
// since the dump before that one. "# args: ..." adds program options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/RunProgram.h"

namespace {

struct Dump {
    std::string text;
    std::string hostCalls;  // the host calls since the dump before, ", "-joined, or "none"
};

// Walks the output line by line. Lines between "--- dump" and "---" become one Dump, and "host: "
// lines outside a dump gather in calls until the next dump closes and takes them. A dump that is
// never closed is dropped, as are host calls after the last one.
std::vector<Dump> Dumps(const std::string& out) {
    std::vector<Dump> dumps;
    std::vector<std::string> calls;
    std::istringstream in(out);
    std::string line, current;
    bool inDump = false;
    while (std::getline(in, line)) {
        if (line.rfind("--- dump", 0) == 0) {
            inDump = true;
            current = line + "\n";
        } else if (inDump && line == "---") {
            std::string joined;
            for (const auto& c : calls) joined += (joined.empty() ? "" : ", ") + c;
            dumps.push_back({current, joined.empty() ? "none" : joined});
            calls.clear();
            inDump = false;
        } else if (inDump) {
            current += line + "\n";
        } else if (line.rfind("host: ", 0) == 0) {
            calls.push_back(line.substr(6));
        }
    }
    return dumps;
}

// Rows count from 0, so row 0 is the line right below the section's name; the loop reads row + 1
// lines and keeps the last. The 2 skips the newlines on both sides of the name. A dump without the
// section gives "?".
std::string RowOf(const std::string& dump, const std::string& section, int row) {
    size_t at = dump.find("\n" + section + "\n");
    if (at == std::string::npos) return "?";
    std::istringstream in(dump.substr(at + section.size() + 2));
    std::string line;
    for (int i = 0; i <= row && std::getline(in, line); ++i) {
    }
    return line;
}

bool Holds(const std::string& dump, const std::string& expect) {
    if (expect.empty()) return false;
    std::istringstream in(expect);
    std::string first, second;
    in >> first;
    if (first == "board" || first == "preview") {
        int row = -1;
        std::string cells;
        in >> second >> row >> cells;
        return RowOf(dump, first, row) == cells;
    }
    // The newlines on both sides demand a whole line: "score 1" does not match "score 10". The
    // dump's opening line has no newline before it and so never matches.
    return dump.find("\n" + expect + "\n") != std::string::npos;
}

class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, MeetsItsExpectations) {
    std::ifstream in(GetParam());
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> args = {"--headless", "--host", "none", "--data-dir", ScratchDir()};
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# args:", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        for (std::string w; words >> w;) args.push_back(w);
    }
#ifdef BRICKBOX_SANITIZED
    if (text.str().find("--host jvm") != std::string::npos) GTEST_SKIP() << "the JVM does not run under the sanitizers";
#endif
    ProgramRun run = RunBrickbox(args, text.str(), true);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<Dump> dumps = Dumps(run.out);
    int dumpsSeen = 0, lineNo = 0;
    std::istringstream again(text.str());
    for (std::string line; std::getline(again, line);) {
        ++lineNo;
        // Only the part before '#' is a command, so the word "dump" in a comment does not move
        // dumpsSeen on. This count has to agree with the dumps printed, since it picks the one to
        // check.
        std::string code = line.substr(0, line.find('#'));
        if (code.find("dump") != std::string::npos) ++dumpsSeen;
        const bool host = line.rfind("# expect-host:", 0) == 0;
        if (!host && line.rfind("# expect:", 0) != 0) continue;  // checks stand at the start of their line
        std::string expect = line.substr(line.find(':') + 1);
        // With nothing but spaces after the colon this erases the whole text, and Holds fails an
        // empty expectation.
        expect.erase(0, expect.find_first_not_of(' '));
        ASSERT_GT(dumpsSeen, 0) << "line " << lineNo << ": no dump before it";
        ASSERT_LE(dumpsSeen, static_cast<int>(dumps.size())) << run.out;
        const Dump& dump = dumps[dumpsSeen - 1];
        if (host)
            EXPECT_EQ(dump.hostCalls, expect) << GetParam() << " line " << lineNo;
        else
            EXPECT_TRUE(Holds(dump.text, expect)) << GetParam() << " line " << lineNo << ": " << expect << "\n" << dump.text;
    }
}

std::vector<std::string> AllScripts() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(BRICKBOX_SCRIPTS_DIR))
        if (e.path().extension() == ".script") files.push_back(e.path().string());
    // Directory order is unspecified; sorting gives the tests a stable order.
    std::sort(files.begin(), files.end());
    return files;
}

// The file's stem becomes the test's name, so script names must be unique and keep to the letters,
// digits and underscores gtest accepts.
INSTANTIATE_TEST_SUITE_P(Scripts, Script, ::testing::ValuesIn(AllScripts()),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

}  // namespace
