#include <gtest/gtest.h>

#include <sstream>

#include "app/Script.h"

namespace {

struct Read {
    int commands = 0;
    std::string error;
    std::streamoff consumed = 0;  // bytes taken from the input
};

Read ReadAll(const std::string& text) {
    std::istringstream in(text);
    ScriptReader reader(in);
    Read r;
    while (reader.next()) ++r.commands;
    r.error = reader.error();
    in.clear();
    r.consumed = in.tellg();
    return r;
}

TEST(ScriptReader, LinesAreBoundedAndTextOnly) {
    const std::string atBound = "dump" + std::string(kMaxScriptLineBytes - 4, ' ');
    const std::string tooLong = std::string("longer than ") + std::to_string(kMaxScriptLineBytes) + " bytes";
    struct Case {
        std::string text;
        int commands;
        std::string error;
    };
    const Case cases[] = {
        {"frames 1\ndump", 2, ""},  // a last line without its end
        {atBound + "\n" + atBound, 2, ""},
        {"dump\n" + atBound + " \ndump\n", 1, "script line 2: " + tooLong},
        {"dump\n# " + atBound + "\n", 1, "script line 2: " + tooLong},
        {"dump\ndump" + std::string("\0\n", 2), 1, "script line 2: a NUL byte"},
        {"# a comment " + std::string("\0", 1) + "\ndump\n", 0, "script line 1: a NUL byte"},
        {"dump\n\nwiggle 3\ndump\n", 1, "script line 3: not a command: wiggle 3"},
    };
    for (const Case& c : cases) {
        const Read r = ReadAll(c.text);
        EXPECT_EQ(r.commands, c.commands) << c.text.substr(0, 40);
        EXPECT_EQ(r.error, c.error) << c.text.substr(0, 40);
    }
}

// Endless input without a line end costs one line's worth: reading stops just past the bound.
TEST(ScriptReader, AnEndlessLineIsReadOnlyToItsBound) {
    const Read r = ReadAll(std::string(1 << 20, 'x'));
    EXPECT_EQ(r.error, "script line 1: longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
    EXPECT_EQ(r.consumed, static_cast<std::streamoff>(kMaxScriptLineBytes + 1));
}
}  // namespace
